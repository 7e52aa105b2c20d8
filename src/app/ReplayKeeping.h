#pragma once

// Where a level's runs are kept in the data folder: replays/last-N.swr, its last run, and
// replays/best-N.swr, its best (docs/replay.md), and what may join them from elsewhere.

#include <filesystem>
#include <string>
#include <string_view>

#include "replay/Format.h"

namespace sw::replay {

std::filesystem::path LastFile(const std::filesystem::path& dataDir, int level);
std::filesystem::path BestFile(const std::filesystem::path& dataDir, int level);

// A finished run of `level` kept in the data folder: as the level's last run, and as its best
// when it was won with a higher score than the kept best (a best this game cannot play counts
// as none). Under the folder's lock, each file replaced whole. Empty, or one line saying what
// could not be kept.
std::string Keep(const std::filesystem::path& dataDir, std::string_view bytes, const Header& header,
                 const Trailer& trailer);

// Whether `bytes` could be a file Keep wrote as replays/`name`: a level's last or best run (a
// best is a win) that this game can play, of that level. So what comes from elsewhere keeps the
// folder to its two files a level. When not, `why` is one line.
bool Keepable(std::string_view name, std::string_view bytes, std::string_view gameVersion,
              std::string& why);

}  // namespace sw::replay
