// How this copy's changes meet what is stored: a frame's changes as one action, each key by its
// rule, the rewards a rise pays, and another copy's keys taken in. Settings' own, apart from
// the file.
#include "platform/Settings.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Escape.h"
#include "platform/SettingsFile.h"

namespace sw {

void Settings::Rule(std::string key, Merge merge, int missing) {
  rules_.insert_or_assign(std::move(key), KeyRule{merge, missing});
}

void Settings::Reward(std::string key, std::string to, int amount) {
  rewards_.insert_or_assign(std::move(key), Payment{std::move(to), amount});
}

// Returns the key paid into, or nullptr when `key` has no reward or did not rise. The amount is
// flat: a rise from 3 to 7 pays it once, not four times. `paid` is what the balance really gained:
// with 95 held, a payment of 10 and a maximum of 100, it is 5.
const std::string* Settings::Pay(std::string_view key, std::int64_t was, std::int64_t now,
                                 Values& values, int& paid) const {
  paid = 0;
  const auto reward = rewards_.find(key);
  if (reward == rewards_.end() || now <= was) return nullptr;
  const Payment& pay = reward->second;
  const auto it = values.find(pay.to);
  const std::int64_t balance = it == values.end() ? RuleOf(pay.to).missing : it->second;
  // A payment is earned whatever the balance: at the end of the range it stops there.
  const auto limit = limits_.find(pay.to);
  const std::int64_t min = limit == limits_.end() ? INT32_MIN : limit->second.min;
  const std::int64_t max = limit == limits_.end() ? INT32_MAX : limit->second.max;
  // Added in 64 bits, so the sum cannot overflow before it is clamped.
  const std::int64_t after = std::clamp(balance + pay.amount, min, max);
  values.insert_or_assign(pay.to, static_cast<int>(after));
  paid = static_cast<int>(after - balance);
  return &pay.to;
}

Settings::KeyRule Settings::RuleOf(std::string_view key) const {
  const auto it = rules_.find(key);
  return it == rules_.end() ? KeyRule{} : it->second;
}

// Takes the values in as one action and returns the keys whose value changed; keys the file could
// not hold are skipped.
std::vector<std::string> Settings::Import(const Values& values) {
  EndAction();  // what this frame changed before stays an action of its own
  Action action;
  std::vector<std::string> changed;
  for (const auto& [key, value] : values) {
    if (!ini::IsValidKey(key)) continue;
    const KeyRule rule = RuleOf(key);
    const auto it = values_.find(key);
    int now = value;
    if (rule.merge != Merge::Latest) {
      // A count is taken as a level reached, not as an amount to add: a balance exported and
      // brought back is the same balance, not twice it.
      const int here = it == values_.end() ? rule.missing : it->second;
      // With 50 here, an imported 80 gives 80, while an imported 30 leaves 50 and the key is then
      // skipped as unchanged.
      now = std::max(here, value);
    }
    if (it != values_.end() && it->second == now) continue;
    values_.insert_or_assign(key, now);
    changed.push_back(key);
    // A count is recorded as Largest, so that Apply raises the stored value to this level instead
    // of adding it. The final false means an import pays no reward.
    action.push_back({key, rule.merge == Merge::Latest ? Merge::Latest : Merge::Largest, now,
                      false});
  }
  if (action.empty()) return changed;
  ++revision_;
  // Without a folder or the right to write, nothing is queued: the new values stand in memory and
  // their keys are noted in `lost_`.
  if (dir_ && writable_)
    pending_.push_back(std::move(action));
  else
    lost_.insert(changed.begin(), changed.end());
  return changed;
}

// Compares each key's value before the frame with its value now and queues the differences as one
// action. A key that went from 5 to 8 and back to 5 adds nothing.
void Settings::EndAction() {
  if (frameBefore_.empty()) return;
  Action action;
  for (const auto& [key, before] : frameBefore_) {
    // Relies on every key in `frameBefore_` having an entry in `values_`.
    const int now = values_.find(key)->second;
    const KeyRule rule = RuleOf(key);
    if (rule.merge == Merge::Count) {
      // A count is kept as a difference, so it can be added to whatever is stored by then: 10
      // before and 7 now gives -3. A key that was absent counts from its rule's missing value.
      const std::int64_t change = std::int64_t{now} - before.value_or(rule.missing);
      if (change != 0) action.push_back({key, rule.merge, change});
    } else if (before != now) {
      // An absent `before` differs from any number, so a key first set in this frame is recorded
      // even at its missing value.
      action.push_back({key, rule.merge, now, frameRewarded_.contains(key)});
    }
  }
  frameBefore_.clear();
  frameRewarded_.clear();
  if (!action.empty()) pending_.push_back(std::move(action));
}

// All or nothing: the changes are made on a copy, which replaces `values` only once each has
// succeeded. Otherwise the reason is returned and `values` stays as it was.
std::optional<std::string> Settings::Apply(const Action& action, Values& values) const {
  Values result = values;
  for (const Change& change : action) {
    const auto it = result.find(change.key);
    switch (change.merge) {
      case Merge::Latest:
        result.insert_or_assign(change.key, static_cast<int>(change.value));
        break;
      case Merge::Largest: {
        // Read before the write below, since Pay needs the value the rise started from. A change
        // to 7 pays over a stored 5, but not over a stored 9.
        const std::int64_t was = it == result.end() ? RuleOf(change.key).missing : it->second;
        if (it == result.end() || it->second < change.value)
          result.insert_or_assign(change.key, static_cast<int>(change.value));
        int paid = 0;
        if (change.pays) Pay(change.key, was, change.value, result, paid);
        break;
      }
      case Merge::Count: {
        const std::int64_t was = it == result.end() ? RuleOf(change.key).missing : it->second;
        const std::int64_t sum = was + change.value;
        const auto limit = limits_.find(change.key);
        const std::int64_t min = limit == limits_.end() ? INT32_MIN : limit->second.min;
        const std::int64_t max = limit == limits_.end() ? INT32_MAX : limit->second.max;
        // Unlike a payment, a count out of range is refused, not clamped: -8 on a stored 5 with a
        // minimum of 0 would give -3, so the whole action fails.
        if (sum < min || sum > max) {
          std::string undone;
          for (const Change& other : action)
            if (other.key != change.key) undone += ", " + EscapeText(other.key);
          return EscapeText(change.key) + " cannot change by " + std::to_string(change.value) +
                 " from the stored " + std::to_string(was) +
                 " (another copy of the game changed it), so that change" +
                 (undone.empty() ? "" : " and its companions" + undone) + " are undone";
        }
        // The range check above keeps the sum within an int, so the cast loses nothing.
        result.insert_or_assign(change.key, static_cast<int>(sum));
        break;
      }
    }
  }
  values = std::move(result);
  return std::nullopt;
}

}  // namespace sw
