#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/SettingsTypes.h"

namespace sw {

// Integer settings and progress by key, kept in <dir>/settings.ini as sorted Key=Value lines.
//
// Changes are in memory at once and reach the disk at `Commit`, once a frame: all the changes of
// one frame are one action and land together as one atomic replacement. The save runs under a
// lock shared by every running copy and applies this copy's actions, in order, to what is on disk
// then, each key by its `Merge` rule, so what one copy does survives whatever another does at the
// same time. Damage is handled line by line: good keys are kept, and the damaged file is kept
// beside the new one. Disk problems are logged once and the game carries on with the values in
// memory.
class Settings {
 public:
  enum class Access { ReadWrite, ReadOnly };

  // How this copy's change of a key meets the value on disk when it is saved.
  enum class Merge {
    Latest,   // the change saved last wins: a choice
    Largest,  // the larger value wins: progress that only grows, a flag once set
    // The change is added to the value on disk: a balance. An action that would take the key
    // below its range is refused whole, as if it had never been made.
    Count,
  };

  explicit Settings(Log& log);
  ~Settings();  // saves what is still pending
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // A stored value outside [min, max] is dropped when read, so the reader's default applies.
  // Set before `Open`.
  void Limit(std::string key, int min, int max);
  // Keys without a rule are `Latest`. `missing` is the value a `Count` key has while no copy has
  // stored it, which must be the default its readers use.
  void Rule(std::string key, Merge merge, int missing = 0);
  // A `Largest` key whose rise by `SetIntRewarded` pays `amount` into the `Count` key `to`. The
  // rise pays in memory when it is set, so the game can show it at once, but that is not this
  // copy's change of `to`: the save pays it again only if the action still raises `key` above
  // the value it meets on disk. What another copy has already raised is on disk by then, so each
  // rise is paid once, whichever copy saves first.
  void Reward(std::string key, std::string to, int amount);

  // nullopt keeps the game memory-only and logs `problem` (or a default line) once. A folder
  // replaces the values in memory with those in its settings.ini, if there is one. ReadOnly
  // reads the folder but never writes there; `problem` says why, once.
  void Open(const std::optional<std::filesystem::path>& dir, std::string_view problem = {},
            Access access = Access::ReadWrite);

  int GetInt(std::string_view key, int fallback) const;
  bool HasKey(std::string_view key) const;

  // Keys must be non-empty and free of '=', whitespace and control characters; anything else
  // could not be read back, so it is logged and ignored.
  void SetInt(std::string_view key, int value);
  // As SetInt, and a rise pays the key's reward (a plain SetInt of it pays nothing).
  void SetIntRewarded(std::string_view key, int value);

  // Ends the action of this frame and saves the pending actions. After a failed save the next
  // tries wait about a second of frames, so a full disk or a busy lock does not stall every frame.
  void Commit();
  // Saves the pending changes now, whatever the last save did, trying for up to `patience` (at
  // exit). False when something is still not on disk, changes made where the game cannot save
  // among them; the log then names the keys.
  bool Flush(std::chrono::milliseconds patience = std::chrono::milliseconds(0));
  bool Pending() const { return !pending_.empty() || !frameBefore_.empty(); }
  // The keys whose changes are not on disk yet, sorted.
  std::vector<std::string> PendingKeys() const;
  // Every change made since `Open` is on disk: false while some are pending, and for good once a
  // change was made where the game cannot save.
  bool Saved() const;

  // A stand-in store for a run that is watched again: until EndScratch the values are `values`
  // alone, changes (and the rewards they earn) stay in memory, and nothing is saved, merged or
  // lost. Then the stored values come back as they were, with whatever was still to be saved.
  void BeginScratch(std::map<std::string, int, std::less<>> values);
  void EndScratch();
  bool InScratch() const { return held_.has_value(); }

  // While others are held out, saves land and merge on disk as ever, but what other copies stored
  // stays out of this copy's values: a level plays on the values it started with, as its replay
  // does. Letting them in again brings in what the saves found (saving first what is pending).
  void HoldOthers(bool hold);
  bool HoldingOthers() const { return holdOthers_; }

  // Grows whenever a save brought in what other copies stored, refused one of this copy's
  // actions or paid a reward: the values read before may have changed.
  std::uint64_t Revision() const { return revision_; }

  // Why the stored file could not be read at `Open` ("'<file>' cannot be read (why)"), so the
  // values are the defaults; empty when it was read or there was none.
  const std::string& Unread() const { return unread_; }

  bool Persistent() const { return dir_.has_value(); }
  std::filesystem::path FilePath() const;  // empty when not persistent

  using Range = SettingRange;
  using Values = SettingValues;
  using Limits = SettingLimits;
  struct KeyRule {
    Merge merge = Merge::Latest;
    int missing = 0;
  };
  using Rules = std::map<std::string, KeyRule, std::less<>>;
  struct Payment {
    std::string to;
    int amount = 0;
  };
  using Rewards = std::map<std::string, Payment, std::less<>>;
  struct Checked {
    Values values;
    std::vector<std::string> dropped;
  };

  // A settings file's text checked as `Open` checks one, with this store's ranges: the keys that
  // are good, and one entry ("line N (why)") for each line that was not taken.
  Checked Check(std::string_view text) const;
  // Takes in the keys of another copy's file (an export brought back), never lowering what is
  // here: a choice (`Latest`) takes the value given; progress, flags and counts (`Largest` and
  // `Count`) keep the larger of the two, and a rise pays no reward (the copy that earned it paid
  // into its own balance, which comes along). So the same keys taken twice change nothing the
  // second time, and a balance is never added to itself. One action, saved at the next commit.
  // Returns the keys whose value changed.
  std::vector<std::string> Import(const Values& values);

 private:
  // One change of an action: the new value, or for a `Count` key how much it changed by.
  struct Change {
    std::string key;
    Merge merge;
    std::int64_t value;
    bool pays = false;  // a rise pays its reward: set by SetIntRewarded
  };
  using Action = std::vector<Change>;

  void Load();
  void EndAction();
  bool Save();
  void SaveFailed(const std::string& why);
  // Names the changes that are not on disk, at the end.
  void SayLost() const;
  KeyRule RuleOf(std::string_view key) const;
  // Applies `action` to `values`, or leaves them as they were and says why it cannot be.
  std::optional<std::string> Apply(const Action& action, Values& values) const;
  // What `key` rising from `was` to `now` pays into `values`, by its reward, if it has one: the
  // key paid into and how much it grew by (nullptr when nothing was paid).
  const std::string* Pay(std::string_view key, std::int64_t was, std::int64_t now, Values& values,
                         int& paid) const;

  Log& log_;
  std::optional<std::filesystem::path> dir_;
  Values values_;
  Limits limits_;
  Rules rules_;
  Rewards rewards_;
  // The keys changed in this frame, with their value before (none: the key was not there).
  std::map<std::string, std::optional<int>, std::less<>> frameBefore_;
  std::set<std::string, std::less<>> frameRewarded_;  // the keys of this frame whose rise pays
  std::vector<Action> pending_;  // ended actions not on disk yet, oldest first
  Values stored_;                // what the disk held when this copy last read or wrote it
  std::optional<Values> held_;   // this copy's own values while a scratch store stands in
  // The keys changed where they cannot be saved: no save will ever try them.
  std::set<std::string, std::less<>> lost_;
  bool holdOthers_ = false;      // saves leave values_ as this copy made them
  std::uint64_t revision_ = 0;
  std::string unread_;
  bool writable_ = false;  // false in a read-only folder or over a file that cannot be read
  bool failing_ = false;   // the last save failed and said so; quiet until one succeeds
  int retryIn_ = 0;        // commits to skip before the next try
};

}  // namespace sw
