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

}  // namespace sw::progress
