#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Log.h"

namespace sw {

// Integer settings and progress by key, kept in <dir>/settings.ini as sorted Key=Value lines.
// Every change rewrites the whole file through a temp file and a rename, under a lock shared
// by all running copies, so a crash or a second copy never leaves a half-written file.
// Disk problems are logged and the game carries on with the values in memory.
class Settings {
 public:
  explicit Settings(Log& log);
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // nullopt keeps the game memory-only and logs `problem` (or a default line) once. A folder
  // replaces the values in memory with those in its settings.ini, if there is one; a file that
  // cannot be parsed is moved to settings.ini.bad and the game starts from defaults.
  void Open(const std::optional<std::filesystem::path>& dir, std::string_view problem = {});

  int GetInt(std::string_view key, int fallback) const;
  bool HasKey(std::string_view key) const;

  // Keys must be non-empty and free of '=', whitespace and control characters; anything else
  // could not be read back, so it is logged and ignored.
  void SetInt(std::string_view key, int value);

  bool Persistent() const { return dir_.has_value(); }
  std::filesystem::path FilePath() const;  // empty when not persistent

 private:
  void Load();
  void Save();

  Log& log_;
  std::optional<std::filesystem::path> dir_;
  std::map<std::string, int, std::less<>> values_;
  bool diskStale_ = false;  // a save failed, so memory differs from the file
};

}  // namespace sw
