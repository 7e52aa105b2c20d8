#pragma once

// What a level came to, from the counts the game keeps while it is played, and the stars a win
// earns for it.

#include <string>

namespace sw::progress {

// One level as it was played, from its first wave to its result panel (or to leaving it).
struct LevelCounts {
  int came = 0;         // enemies that entered the level, bosses included
  int destroyed = 0;    // of them, shot down or rammed; the rest got away or were still there
  int bosses = 0;       // bosses destroyed
  float lifeLost = 0;   // damage taken, in life points (a full bar is 300), heals not deducted
  double seconds = 0;   // game time: a pause does not count
  int wave = 0;         // the wave reached, from 1
  int waves = 0;        // waves in the level
};

// A win is one star; the second asks for most of what came, the third for that and little
// damage taken. Chosen from tools/balance runs (docs/balance.md, 20 seeds a level): at four in
// five and a third of the bar the built-in pilot earns three stars on nearly every win of levels
// 1 to 5 and two thirds of 6 to 10, and none past 15, where it destroys about 75% and loses
// about 300 (heals let it lose more than a bar): the late third star takes better play than the
// pilot's. A ship left alone wins only levels 1 and 2, whose enemies all fly into its fire.
inline constexpr double kTwoStarShare = 0.8;       // of the enemies that came, destroyed
inline constexpr float kThreeStarLifeLost = 100;  // at most, with the second star's share

// 0 for a level not won; otherwise 1 to kMaxStars (progress/Keys.h).
int StarsFor(bool won, const LevelCounts& counts);

// What the last level played came to: what its result panel and the run's report show.
struct LevelResult {
  LevelCounts counts;
  bool won = false;
  int stars = 0;         // earned by this win
  bool newBest = false;  // the score beat the stored best
  int best = 0;          // the best score stored for the level after this win
};

// "WAVE 4 OF 9": how far a level got. Empty when the level's waves are not known.
std::string WaveLine(const LevelCounts& counts);

}  // namespace sw::progress
