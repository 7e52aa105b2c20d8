#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/Log.h"

namespace sw {

// Integer settings and progress by key, kept in <dir>/settings.ini as sorted Key=Value lines.
//
// Changes are in memory at once and reach the disk at `Commit`, once a frame: all the changes of
// one game action land together as one atomic replacement. The save runs under a lock shared by
// every running copy and merges only the keys this copy changed into what is on disk then, so a
// second copy's progress survives. Damage is handled line by line: good keys are kept, and the
// damaged file is kept beside the new one. Disk problems are logged once and the game carries on
// with the values in memory.
class Settings {
 public:
  enum class Access { ReadWrite, ReadOnly };

  explicit Settings(Log& log);
  ~Settings();  // saves what is still pending
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // A stored value outside [min, max] is dropped when read, so the reader's default applies.
  // Set before `Open`.
  void Limit(std::string key, int min, int max);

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

  // Saves the pending changes. After a failed save the next tries wait about a second of
  // frames, so a full disk or a busy lock does not stall every frame.
  void Commit();
  // Saves the pending changes now, whatever the last save did (at exit).
  void Flush();
  bool Pending() const { return !dirty_.empty(); }

  bool Persistent() const { return dir_.has_value(); }
  std::filesystem::path FilePath() const;  // empty when not persistent

  struct Range {
    int min;
    int max;
  };
  using Values = std::map<std::string, int, std::less<>>;
  using Limits = std::map<std::string, Range, std::less<>>;

 private:
  void Load();
  void Save();
  void SaveFailed(const std::string& why);

  Log& log_;
  std::optional<std::filesystem::path> dir_;
  Values values_;
  Limits limits_;
  std::set<std::string, std::less<>> dirty_;  // changed here since the last save
  bool writable_ = false;  // false in a read-only folder or over a file that cannot be read
  bool failing_ = false;   // the last save failed and said so; quiet until one succeeds
  int retryIn_ = 0;        // commits to skip before the next try
};

}  // namespace sw
