#pragma once

#include "flow/Rules.h"

// The campaign's three acts, "sectors" to the player: levels 1-10, 11-20 and 21-30, each with
// its own look (content/SectorLook.h) and music.
namespace sw::rules {

inline constexpr int kSectors = 3;
inline constexpr int kLevelsPerSector = kLevels / kSectors;

// The sector of a level, 1 to kSectors; a level outside the campaign counts to its nearest.
inline constexpr int SectorOf(int level) {
  const int sector = (level - 1) / kLevelsPerSector + 1;
  return sector < 1 ? 1 : sector > kSectors ? kSectors : sector;
}

}  // namespace sw::rules
