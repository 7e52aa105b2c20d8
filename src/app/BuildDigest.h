#pragma once

// A run's build digest: what decides the game for one level and ship (the game's version, its
// play revision, the level's data file and the ship's make), so that a run is verified only by a
// game that plays it the same, and a changed game says so by name instead of playing it wrongly.

#include <string>

#include "replay/Format.h"

namespace sw {

// Raised whenever the game plays differently with the same data: a golden run that no longer
// verifies under the same digest says it is due (scripts/rerecord-replays.sh).
inline constexpr int kPlayRevision = 1;

// "sw1-" and 16 hex digits; empty for a level or ship that does not exist or whose file was not
// read.
std::string BuildDigest(int level, int ship);

// Why a run's digest bars it from this game, or nothing: it was made by a game that decides that
// level or ship otherwise. A run of the first format has none, and plays as it always did.
std::string ForeignDigest(const replay::Header& header);

}  // namespace sw
