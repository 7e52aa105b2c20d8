#pragma once

// A player's progress carried to another browser or device as one file, and brought back.
//
// The file holds the data folder's settings.ini and the files of its replays/ folder:
//
//   STARWAKE PROGRESS 1
//   settings.ini 412          <- a name and the size in bytes
//   ...412 bytes...
//   replays/best-3.swr 5120
//   ...5120 bytes...
//   END
//
// each file's bytes followed by one newline. A plain settings.ini is taken too. Bringing one back
// is never a loss: its settings are checked as any settings file is (a damaged line costs that
// key alone) and taken by `Settings::Import`, which keeps the larger of each progress key, so
// the same file brought back twice changes nothing; its `Player` only when that ship is bought
// once its flags are in. A replay is added only where the folder has none of that name, and
// only one the game would have kept there itself. A file whose frame is broken (cut short, a
// size that does not match) or that holds no setting is refused whole.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {
class Settings;
}

namespace sw::progress {

inline constexpr std::string_view kTransferHeader = "STARWAKE PROGRESS 1";
inline constexpr std::string_view kTransferFileName = "starwake-progress.txt";

struct CarriedFile {
  std::string name;  // "settings.ini" or "replays/<name>"
  std::string bytes;
  bool operator==(const CarriedFile&) const = default;
};

std::string Pack(const std::vector<CarriedFile>& files);
// The files of a packed progress file in their order; nullopt, with `error` saying why, when
// its frame is broken. Names other than settings.ini and replays/<plain name> are left out.
std::optional<std::vector<CarriedFile>> Unpack(std::string_view bytes, std::string& error);

// The packed settings.ini and replays of `dataDir`, as they are on disk; nullopt, with `error`,
// when settings.ini cannot be read (a missing one is carried as empty).
std::optional<std::string> ExportFrom(const std::filesystem::path& dataDir, std::string& error);

struct ImportResult {
  bool refused = false;     // nothing was taken: the file is no progress, or is damaged
  int keysChanged = 0;      // settings keys that changed
  int linesDropped = 0;     // damaged settings lines that were not taken
  int replaysAdded = 0;
  std::string detail;       // for the log: why it was refused, what was dropped
};
// Whether the game keeps `bytes` as replays/`name`; when not, `why` says so in a few words. The
// replays' keeper stands above progress/, so the caller hands its check in.
using ReplayCheck =
    std::function<bool(std::string_view name, std::string_view bytes, std::string& why)>;

// Takes a packed progress file (or a plain settings.ini) into `settings` and, when the game has a
// data folder, its replays into `dataDir`/replays: those `keeps` takes, none without it.
// `settings` has its ranges and rules set.
ImportResult ImportInto(std::string_view bytes, Settings& settings,
                        const std::optional<std::filesystem::path>& dataDir,
                        const ReplayCheck& keeps);

// The player's line for a result, in the menus' capitals, short enough for the settings row.
std::string ImportMessage(const ImportResult& result);

}  // namespace sw::progress
