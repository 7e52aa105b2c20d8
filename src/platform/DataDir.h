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
  std::string problem;                       // one line for the log when dir is nullopt
};

// Creates the folder (--data-dir when given, else the default) and makes sure files can be
// written there, so a bad folder is reported once at startup instead of on every save.
// Never throws.
DataDirResult PrepareDataDir(const std::optional<std::filesystem::path>& requested);

}  // namespace sw
