#pragma once

// The progress keys in the settings: their ranges, how two copies' changes merge, and the
// writes a level's end makes, all in the frame's one action with the win's Lock and Gem.

#include "flow/LevelKeeper.h"

namespace sw::progress {

// Ranges: stars 0 to 3, best scores and records from 0, the finale's flag 0 or 1. Set before the
// settings are opened.
void LimitProgressKeys(Settings& settings);
// Best scores, stars and the finale's flag take the larger value; records are counts every copy
// adds to. Stars pay no gems: a win pays what it always paid.
void RegisterProgressKeys(Settings& settings);

struct WinWrite {
  bool newBest = false;  // the score beat the best this copy knew
  int best = 0;          // the best now
};
// A won level's best score and stars, each only raised.
WinWrite SaveWin(Settings& settings, int level, int score, int stars);
// The records of a level played to its end or left: wins, bosses, kills and seconds.
void SaveRecords(Settings& settings, const LevelCounts& counts, bool won);

}  // namespace sw::progress
