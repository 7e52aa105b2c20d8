// The stored settings: the values in memory, a frame's changes as actions, and their save under
// the folder lock.
#include "platform/Settings.h"

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/DurableFile.h"
#include "platform/Escape.h"
#include "platform/SettingsFile.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFileName = "settings.ini";
constexpr int kRetryCommits = 60;  // about a second of frames
constexpr auto kFlushPause = std::chrono::milliseconds(50);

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
  if (!ini::IsValidKey(key)) {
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
  ini::ParseResult parsed = ini::Parse(text, limits_);
  return {std::move(parsed.values), std::move(parsed.dropped)};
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
  const ini::FolderLock lock = ini::LockFolder(ini::Sibling(file, ".lock"), writable_);

  const ini::ReadResult read = ini::ReadWholeFile(file);
  if (read.missing) return;
  if (!read.error.empty()) {
    // Perhaps only for now (left by another user, say): the progress in it is not ours to lose.
    writable_ = false;
    unread_ = "'" + file.string() + "' cannot be read (" + read.error + ")";
    log_.Write("settings: " + unread_ + "; the game runs from defaults and saves nothing over it");
    return;
  }
  ini::ParseResult parsed = ini::Parse(read.text, limits_);
  values_ = std::move(parsed.values);
  stored_ = values_;
  if (parsed.dropped.empty()) return;

  const bool canWrite = writable_ && lock.fd.Valid();
  bool kept = false;
  std::string line = ini::DescribeDamage(file, read.text, parsed.dropped, canWrite, kept);
  // Rewritten now, so the next start does not find the same damage and keep it again.
  if (kept) {
    const ReplaceResult rewrite = ini::WriteAtomically(file, ini::Serialize(values_));
    if (!rewrite.replaced) line += "; the file could not be rewritten (" + ini::Why(rewrite) + ")";
  }
  log_.Write(line);
}

bool Settings::Save() {
  if (pending_.empty()) return true;
  const fs::path file = FilePath();
  const ini::FolderLock lock = ini::LockFolder(ini::Sibling(file, ".lock"), true);
  if (!lock.fd.Valid()) {
    SaveFailed(lock.error);
    return false;
  }

  // What every copy has stored by now; this copy's actions are applied to it in order.
  const ini::ReadResult disk = ini::ReadWholeFile(file);
  if (!disk.missing && !disk.error.empty()) {
    SaveFailed("it cannot be read (" + disk.error + "), so it is left as it is");
    return false;
  }
  Values merged;
  if (!disk.missing) {
    ini::ParseResult parsed = ini::Parse(disk.text, limits_);
    if (!parsed.dropped.empty()) {
      bool kept = false;
      log_.Write(ini::DescribeDamage(file, disk.text, parsed.dropped, true, kept));
    }
    merged = std::move(parsed.values);
  }
  // A key gone from the disk (a hand edit, a damaged line) keeps the value this copy last knew.
  for (const auto& [key, value] : stored_) merged.try_emplace(key, value);
  std::vector<std::string> refused;
  for (const Action& action : pending_)
    if (std::optional<std::string> why = Apply(action, merged)) refused.push_back(std::move(*why));

  const ReplaceResult result = ini::WriteAtomically(file, ini::Serialize(merged));
  if (!result.replaced) {
    SaveFailed(ini::Why(result));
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
               ini::Why(result) + ")");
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
