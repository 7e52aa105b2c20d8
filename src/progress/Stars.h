#pragma once

// What a level came to, from the counts the game keeps while it is played, and the stars a win
// earns for it.

#include <array>
#include <string>

#include "flow/LevelKeeper.h"
#include "progress/Keys.h"

namespace sw::progress {

using sw::LevelCounts;
using sw::LevelResult;

// A win is one star; the second asks for most of what came, the third for that and little
// damage taken. Chosen from tools/balance runs (docs/balance.md, 20 seeds a level): at four in
// five and a third of the bar the built-in pilot earns three stars on nearly every win of levels
// 1 to 5 and two thirds of 6 to 10, and none past 15, where it destroys about 75% and loses
// about 300 (heals let it lose more than a bar): the late third star takes better play than the
// pilot's. A ship left alone wins no level: even level 1 shoots at a ship that keeps still.
inline constexpr double kTwoStarShare = 0.8;       // of the enemies that came, destroyed
inline constexpr float kThreeStarLifeLost = 100;  // at most, with the second star's share

// 0 for a level not won; otherwise 1 to kMaxStars (progress/Keys.h).
int StarsFor(bool won, const LevelCounts& counts);

// One line of a win panel for each star: what earns it, ticked when this win earned it. A
// continued win's first line says why it earned none.
struct StarLine {
  std::string text;  // "\u2713 LEVEL WON", "\u00b7 AT MOST 100 DAMAGE"
  bool earned = false;
};
std::array<StarLine, kMaxStars> StarLines(const LevelResult& result);

}  // namespace sw::progress
