#include "platform/Settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/DurableFile.h"
#include "platform/Escape.h"
#include "platform/Files.h"
#include "platform/OsError.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

static_assert(sizeof(int) == sizeof(std::int32_t), "settings values are stored as int32");

constexpr std::string_view kFileName = "settings.ini";
// Far above any real settings file; stops a stray huge file from being read into memory.
constexpr std::size_t kMaxFileBytes = 1 << 20;

fs::path Sibling(const fs::path& file, std::string_view suffix) {
  fs::path sibling = file;
  sibling += suffix;
  return sibling;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Long enough for a copy that is mid-save to finish, short enough not to be felt as a freeze.
constexpr auto kLockWait = std::chrono::milliseconds(100);
constexpr int kRetryCommits = 60;  // about a second of frames
constexpr auto kFlushPause = std::chrono::milliseconds(50);
constexpr int kMaxDamagedCopies = 100;
constexpr std::size_t kMaxDroppedListed = 4;

struct FolderLock {
  UniqueFd fd{-1};
  std::string error;  // why there is no lock
};

// Waits a bounded time for no other copy of the game to be writing this folder.
FolderLock LockFolder(const fs::path& lockPath, bool create) {
  FileLock lock = LockFile(lockPath, create, kLockWait);
  FolderLock result{std::move(lock.fd), {}};
  if (lock.busy)
    result.error = "another copy of the game holds '" + lockPath.string() + "'";
  else if (lock.error != 0)
    result.error = OsError(lock.step, lockPath, lock.error);
  return result;
}

// Printable ASCII only: a byte order mark or a terminal control byte cannot hide in a key.
bool IsKeyChar(unsigned char c) {
  return c > ' ' && c < 0x7f && c != '=';
}

bool IsValidKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!IsKeyChar(static_cast<unsigned char>(c))) return false;
  return true;
}

struct ParseResult {
  Settings::Values values;
  std::vector<std::string> dropped;  // "line N (why)", one per line that was not kept
};

// Line by line: a damaged line costs that line only.
ParseResult Parse(std::string_view text, const Settings::Limits& limits) {
  ParseResult result;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;

    // The offending text stays out of the message, since it may be binary; a valid key (cut
    // short) and a number are safe to show.
    auto drop = [&](const std::string& why) {
      result.dropped.push_back("line " + std::to_string(lineNumber) + " (" + why + ")");
    };
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      drop("no '='");
      continue;
    }
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key.empty()) {
      drop("empty key");
      continue;
    }
    if (!IsValidKey(key)) {
      drop("key contains spaces, control characters or bytes outside ASCII");
      continue;
    }
    std::int32_t number = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec == std::errc::result_out_of_range) {
      drop(EscapeText(key) + " out of range");
      continue;
    }
    if (ec != std::errc{} || ptr != value.data() + value.size()) {
      drop(EscapeText(key) + " is not a whole number");
      continue;
    }
    if (const auto limit = limits.find(key);
        limit != limits.end() && (number < limit->second.min || number > limit->second.max)) {
      drop(EscapeText(key) + "=" + std::to_string(number) + " is outside " +
           std::to_string(limit->second.min) + " to " + std::to_string(limit->second.max));
      continue;
    }
    result.values.insert_or_assign(std::string(key), number);
  }
  return result;
}

std::string ListDropped(const std::vector<std::string>& dropped) {
  std::string list;
  for (std::size_t i = 0; i < dropped.size() && i < kMaxDroppedListed; ++i) {
    if (i > 0) list += ", ";
    list += dropped[i];
  }
  if (dropped.size() > kMaxDroppedListed)
    list += " and " + std::to_string(dropped.size() - kMaxDroppedListed) + " more";
  return list;
}

struct ReadResult {
  bool missing = false;
  std::string text;
  std::string error;  // the file is there but cannot be read
};

ReadResult ReadWholeFile(const fs::path& file) {
  ReadResult result;
  std::optional<std::string> text = ReadSmallFile(file, kMaxFileBytes, result.error, &result.missing);
  if (text) result.text = std::move(*text);
  if (result.missing) result.error.clear();
  return result;
}

std::string Serialize(const Settings::Values& values) {
  std::string text;
  for (const auto& [key, value] : values) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // cannot fail: an int32 needs at most 11 characters
    text += key;
    text += '=';
    text.append(digits, end);
    text += '\n';
  }
  return text;
}

// Where the damaged text can be kept without overwriting an earlier copy: settings.ini.bad,
// then settings.ini.bad.2 and on.
std::string KeepDamaged(const fs::path& file, std::string_view text, std::string& error) {
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    const fs::path copy = Sibling(file, n == 1 ? std::string(".bad") : ".bad." + std::to_string(n));
    int created = 0;
    const UniqueFd fd = CreateFresh(copy, 0600, created);
    if (created == EEXIST) continue;
    if (created != 0) {
      error = OsError("create", copy, created);
      return {};
    }
    if (const int e = WriteAll(fd.Get(), text)) {
      error = OsError("write", copy, e);
      return {};
    }
    return copy.filename().string();
  }
  error = std::to_string(kMaxDamagedCopies) + " damaged copies are already kept";
  return {};
}

// Called under the folder lock, so a file left at the temp name is no one's work in progress.
// A settings file that is a link (a dotfiles set-up) is replaced where it points.
ReplaceResult WriteAtomically(const fs::path& name, std::string_view text) {
  return ReplaceDurably(FollowLinks(name), text,
                        {.tempSuffix = ".tmp", .mode = 0600, .reclaimTemp = true});
}

std::string Why(const ReplaceResult& write) {
  return OsError(write.step, write.path, write.error);
}

// The log line for a file with dropped lines; keeps a copy of the damaged text when allowed.
std::string DescribeDamage(const fs::path& file, std::string_view text,
                           const std::vector<std::string>& dropped, bool keepCopy,
                           bool& kept) {
  std::string line = "settings: '" + file.string() + "' had damaged lines, dropped: " +
                     ListDropped(dropped) + "; the other keys are kept";
  kept = false;
  if (!keepCopy) return line + "; the folder is not written";
  std::string error;
  const std::string copy = KeepDamaged(file, text, error);
  if (copy.empty()) return line + "; no copy of the damaged file could be kept (" + error + ")";
  kept = true;
  return line + "; the damaged file is kept as " + copy;
}

}  // namespace

Settings::Settings(Log& log) : log_(log) {}

Settings::~Settings() {
  // Flush at exit has said what could not be saved; this is the last chance for a caller that
  // never flushed.
  EndScratch();
  EndAction();
  if (!pending_.empty()) Save();
}

void Settings::Limit(std::string key, int min, int max) {
  limits_.insert_or_assign(std::move(key), Range{min, max});
}

void Settings::Rule(std::string key, Merge merge, int missing) {
  rules_.insert_or_assign(std::move(key), KeyRule{merge, missing});
}

void Settings::Reward(std::string key, std::string to, int amount) {
  rewards_.insert_or_assign(std::move(key), Payment{std::move(to), amount});
}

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
  const std::int64_t after = std::clamp(balance + pay.amount, min, max);
  values.insert_or_assign(pay.to, static_cast<int>(after));
  paid = static_cast<int>(after - balance);
  return &pay.to;
}

Settings::KeyRule Settings::RuleOf(std::string_view key) const {
  const auto it = rules_.find(key);
  return it == rules_.end() ? KeyRule{} : it->second;
}

void Settings::Open(const std::optional<fs::path>& dir, std::string_view problem, Access access) {
  lost_.clear();
  unread_.clear();
  if (!dir) {
    dir_.reset();
    writable_ = false;
    log_.Write(problem.empty() ? "settings: no data folder; the game runs without saving"
                               : problem);
    return;
  }
  dir_ = *dir;
  writable_ = access == Access::ReadWrite;
  if (!problem.empty()) log_.Write(problem);
  Load();
}

int Settings::GetInt(std::string_view key, int fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool Settings::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Settings::SetInt(std::string_view key, int value) {
  if (!IsValidKey(key)) {
    // Such a line could not be read back on the next start.
    log_.Write("settings: ignoring invalid key '" + EscapeText(key) + "'");
    return;
  }
  const auto it = values_.find(key);
  std::optional<int> before;
  if (it != values_.end()) {
    if (it->second == value) return;
    before = it->second;
  }
  values_.insert_or_assign(std::string(key), value);
  // A scratch store is never saved, so it records nothing.
  const bool saving = !held_ && dir_ && writable_;
  if (saving)
    frameBefore_.try_emplace(std::string(key), before);  // the first change of the frame counts
  else if (!held_)
    lost_.insert(std::string(key));  // the game said at start that it cannot save here
}

void Settings::SetIntRewarded(std::string_view key, int value) {
  const int was = GetInt(key, RuleOf(key).missing);
  SetInt(key, value);
  if (GetInt(key, was) != value || value <= was) return;
  int paid = 0;
  const std::string* to = Pay(key, was, value, values_, paid);
  if (!to) return;
  ++revision_;
  if (held_) return;  // a scratch store: nothing to merge with, it is paid now
  if (!dir_ || !writable_) {
    lost_.insert(*to);  // no save will meet it: alone, it is paid now, and lost with the rest
    return;
  }
  frameRewarded_.insert(std::string(key));
  // The payment is the save's to make, against what is stored then: it is not this copy's change.
  if (const auto earlier = frameBefore_.find(*to); earlier != frameBefore_.end())
    earlier->second = earlier->second.value_or(RuleOf(*to).missing) + paid;
}

Settings::Checked Settings::Check(std::string_view text) const {
  ParseResult parsed = Parse(text, limits_);
  return {std::move(parsed.values), std::move(parsed.dropped)};
}

std::vector<std::string> Settings::Import(const Values& values) {
  EndAction();  // what this frame changed before stays an action of its own
  Action action;
  std::vector<std::string> changed;
  for (const auto& [key, value] : values) {
    if (!IsValidKey(key)) continue;
    const KeyRule rule = RuleOf(key);
    const auto it = values_.find(key);
    int now = value;
    if (rule.merge != Merge::Latest) {
      // A count is taken as a level reached, not as an amount to add: a balance exported and
      // brought back is the same balance, not twice it.
      const int here = it == values_.end() ? rule.missing : it->second;
      now = std::max(here, value);
    }
    if (it != values_.end() && it->second == now) continue;
    values_.insert_or_assign(key, now);
    changed.push_back(key);
    action.push_back({key, rule.merge == Merge::Latest ? Merge::Latest : Merge::Largest, now,
                      false});
  }
  if (action.empty()) return changed;
  ++revision_;
  if (dir_ && writable_)
    pending_.push_back(std::move(action));
  else
    lost_.insert(changed.begin(), changed.end());
  return changed;
}

void Settings::EndAction() {
  if (frameBefore_.empty()) return;
  Action action;
  for (const auto& [key, before] : frameBefore_) {
    const int now = values_.find(key)->second;
    const KeyRule rule = RuleOf(key);
    if (rule.merge == Merge::Count) {
      const std::int64_t change = std::int64_t{now} - before.value_or(rule.missing);
      if (change != 0) action.push_back({key, rule.merge, change});
    } else if (before != now) {
      action.push_back({key, rule.merge, now, frameRewarded_.contains(key)});
    }
  }
  frameBefore_.clear();
  frameRewarded_.clear();
  if (!action.empty()) pending_.push_back(std::move(action));
}

void Settings::BeginScratch(Values values) {
  EndAction();  // what this frame changed so far is this copy's own
  held_ = std::move(values_);
  values_ = std::move(values);
  ++revision_;
}

void Settings::EndScratch() {
  if (!held_) return;
  values_ = std::move(*held_);
  held_.reset();
  frameBefore_.clear();
  frameRewarded_.clear();
  ++revision_;
}

void Settings::HoldOthers(bool hold) {
  const bool release = holdOthers_ && !hold;
  holdOthers_ = hold;
  // Where nothing is saved nothing comes in: the values in memory are all there is.
  if (!release || held_ || !dir_ || !writable_) return;
  // What is pending comes in with its save; without one, the last save's findings come in now.
  if (Pending()) {
    EndAction();
    retryIn_ = 0;
    if (Save()) return;
  }
  if (Pending()) return;  // the save failed: this copy's own values stand until one succeeds
  if (values_ != stored_) ++revision_;
  values_ = stored_;
}

void Settings::Commit() {
  if (held_) return;  // the scratch store is never saved, nor does a save land over it
  EndAction();
  if (pending_.empty()) return;
  if (retryIn_ > 0) {
    --retryIn_;
    return;
  }
  Save();
}

bool Settings::Flush(std::chrono::milliseconds patience) {
  EndScratch();  // what an exit saves is this copy's own progress
  EndAction();
  retryIn_ = 0;
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  while (!Save()) {
    if (std::chrono::steady_clock::now() >= giveUp) {
      SayLost();
      return false;
    }
    // The lock wait itself takes a while; this paces retries after faster failures.
    std::this_thread::sleep_for(kFlushPause);
  }
  // Nothing was pending of what was changed where the game cannot save, yet it is not on disk.
  if (!lost_.empty()) {
    SayLost();
    return false;
  }
  return true;
}

void Settings::SayLost() const {
  std::set<std::string, std::less<>> lost = lost_;
  for (std::string& key : PendingKeys()) lost.insert(std::move(key));
  std::string keys;
  for (const std::string& key : lost) keys += (keys.empty() ? "" : ", ") + key;
  log_.Write("settings: the changes to " + keys + " could not be saved" +
             (dir_ ? " to '" + FilePath().string() + "'" : std::string(" (no data folder)")) +
             " and are lost");
}

std::vector<std::string> Settings::PendingKeys() const {
  std::set<std::string, std::less<>> keys;
  for (const Action& action : pending_)
    for (const Change& change : action) keys.insert(change.key);
  for (const auto& [key, before] : frameBefore_) keys.insert(key);
  return {keys.begin(), keys.end()};
}

bool Settings::Saved() const {
  return lost_.empty() && !Pending();
}

fs::path Settings::FilePath() const {
  return dir_ ? *dir_ / kFileName : fs::path{};
}

void Settings::Load() {
  values_.clear();
  stored_.clear();
  frameBefore_.clear();
  frameRewarded_.clear();
  pending_.clear();
  failing_ = false;
  retryIn_ = 0;
  ++revision_;
  const fs::path file = FilePath();

  // Without the lock another copy could be halfway through replacing the file; a folder where
  // no lock can be had is still read.
  const FolderLock lock = LockFolder(Sibling(file, ".lock"), writable_);

  const ReadResult read = ReadWholeFile(file);
  if (read.missing) return;
  if (!read.error.empty()) {
    // Perhaps only for now (left by another user, say): the progress in it is not ours to lose.
    writable_ = false;
    unread_ = "'" + file.string() + "' cannot be read (" + read.error + ")";
    log_.Write("settings: " + unread_ + "; the game runs from defaults and saves nothing over it");
    return;
  }
  ParseResult parsed = Parse(read.text, limits_);
  values_ = std::move(parsed.values);
  stored_ = values_;
  if (parsed.dropped.empty()) return;

  const bool canWrite = writable_ && lock.fd.Valid();
  bool kept = false;
  std::string line = DescribeDamage(file, read.text, parsed.dropped, canWrite, kept);
  // Rewritten now, so the next start does not find the same damage and keep it again.
  if (kept) {
    const ReplaceResult rewrite = WriteAtomically(file, Serialize(values_));
    if (!rewrite.replaced) line += "; the file could not be rewritten (" + Why(rewrite) + ")";
  }
  log_.Write(line);
}

std::optional<std::string> Settings::Apply(const Action& action, Values& values) const {
  Values result = values;
  for (const Change& change : action) {
    const auto it = result.find(change.key);
    switch (change.merge) {
      case Merge::Latest:
        result.insert_or_assign(change.key, static_cast<int>(change.value));
        break;
      case Merge::Largest: {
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
        if (sum < min || sum > max) {
          std::string undone;
          for (const Change& other : action)
            if (other.key != change.key) undone += ", " + EscapeText(other.key);
          return EscapeText(change.key) + " cannot change by " + std::to_string(change.value) +
                 " from the stored " + std::to_string(was) +
                 " (another copy of the game changed it), so that change" +
                 (undone.empty() ? "" : " and its companions" + undone) + " are undone";
        }
        result.insert_or_assign(change.key, static_cast<int>(sum));
        break;
      }
    }
  }
  values = std::move(result);
  return std::nullopt;
}

bool Settings::Save() {
  if (pending_.empty()) return true;
  const fs::path file = FilePath();
  const FolderLock lock = LockFolder(Sibling(file, ".lock"), true);
  if (!lock.fd.Valid()) {
    SaveFailed(lock.error);
    return false;
  }

  // What every copy has stored by now; this copy's actions are applied to it in order.
  const ReadResult disk = ReadWholeFile(file);
  if (!disk.missing && !disk.error.empty()) {
    SaveFailed("it cannot be read (" + disk.error + "), so it is left as it is");
    return false;
  }
  Values merged;
  if (!disk.missing) {
    ParseResult parsed = Parse(disk.text, limits_);
    if (!parsed.dropped.empty()) {
      bool kept = false;
      log_.Write(DescribeDamage(file, disk.text, parsed.dropped, true, kept));
    }
    merged = std::move(parsed.values);
  }
  // A key gone from the disk (a hand edit, a damaged line) keeps the value this copy last knew.
  for (const auto& [key, value] : stored_) merged.try_emplace(key, value);
  std::vector<std::string> refused;
  for (const Action& action : pending_)
    if (std::optional<std::string> why = Apply(action, merged)) refused.push_back(std::move(*why));

  const ReplaceResult result = WriteAtomically(file, Serialize(merged));
  if (!result.replaced) {
    SaveFailed(Why(result));
    return false;
  }
  for (const std::string& why : refused) log_.Write("settings: " + why);
  if (!holdOthers_) {
    if (merged != values_) ++revision_;
    values_ = merged;
  }
  stored_ = std::move(merged);
  pending_.clear();
  retryIn_ = 0;
  if (failing_) log_.Write("settings: saved '" + file.string() + "' again");
  failing_ = false;
  StoreLastingCopy();
  // The new file is in place; only the folder sync failed, which a later save may fix.
  if (result.error != 0)
    log_.Write("settings: saved '" + file.string() + "' but could not make it durable (" +
               Why(result) + ")");
  return true;
}

void Settings::SaveFailed(const std::string& why) {
  retryIn_ = kRetryCommits;
  if (failing_) return;
  failing_ = true;
  log_.Write("settings: could not save '" + FilePath().string() + "' (" + why +
             "); the previous file is kept, and the changes stay in memory until a save succeeds");
}

}  // namespace sw
