#include "progress/Stars.h"

#include <algorithm>

#include "progress/Keys.h"

namespace sw::progress {

int StarsFor(bool won, const LevelCounts& c) {
  if (!won) return 0;
  // A level with no enemies at all leaves nothing to destroy: all of it was.
  const bool most = c.came <= 0 || c.destroyed >= kTwoStarShare * c.came;
  if (!most) return 1;
  return c.lifeLost <= kThreeStarLifeLost ? kMaxStars : 2;
}

std::array<StarLine, kMaxStars> StarLines(const LevelResult& result) {
  // The second star's share, kTwoStarShare, said as a player counts it.
  const std::array<std::string, kMaxStars> rules = {
      result.assists.continued ? "CONTINUED: NO STARS" : "LEVEL WON", "FOUR IN FIVE DESTROYED",
      "AT MOST " + std::to_string(static_cast<int>(kThreeStarLifeLost)) + " DAMAGE"};
  std::array<StarLine, kMaxStars> lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i].earned = result.stars > static_cast<int>(i);
    // The dot takes the width of the tick, so the words of all three lines stand in line.
    lines[i].text = (lines[i].earned ? "\u2713 " : "\u00b7\u2002 ") + rules[i];
  }
  return lines;
}

}  // namespace sw::progress
