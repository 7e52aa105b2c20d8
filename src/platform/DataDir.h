#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sw {

// The per-user folder for saves: $XDG_DATA_HOME/starwake, else $HOME/.local/share/starwake.
// Relative values are ignored, so saves never depend on the folder the game was started from.
std::optional<std::filesystem::path> DefaultDataDir();

struct DataDirResult {
  std::optional<std::filesystem::path> dir;  // nullopt: run without saving
  std::string problem;                       // one line for the log, when there is a problem
  bool writable = true;  // false: a folder whose saves can be read but not replaced
};

// Creates the folder (--data-dir when given, else the default) and makes sure files can be
// written there, so a bad folder is reported once at startup instead of on every save. A folder
// that is there but cannot be written is still returned, read-only: its progress still counts.
// Never throws.
DataDirResult PrepareDataDir(const std::optional<std::filesystem::path>& requested);

}  // namespace sw
