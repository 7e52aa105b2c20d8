#include "content/Levels.h"

#include <gtest/gtest.h>

#include "enemies/MoveEnemy1.h"
#include "flow/Managelevel.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

bool FollowsAPath(Harness& h, const Template& enemy) {
  if (!enemy) return false;
  ObjectRef o = h.Build([&](World& w) { return enemy.Build(w); });
  return o->Get<MoveEnemy1>() != nullptr;
}

// On the centre line a path enemy would sit on its waypoint, so only side streams carry one.
TEST(Levels, PathEnemiesEnterOnlyFromTheSides) {
  const auto directors = content::LevelDirectors();
  int fromSides = 0;
  for (int level = 1; level <= content::PlayableLevels(); ++level) {
    SCOPED_TRACE(level);
    Harness h;
    ObjectRef director = h.Build([&](World& w) { return directors[level].Build(w); });
    const Managelevel& m = *director->Get<Managelevel>();
    for (const Template& t : m.Upenemies) EXPECT_FALSE(FollowsAPath(h, t));
    for (const Template& t : m.Leftenemies) fromSides += FollowsAPath(h, t) ? 1 : 0;
    for (const Template& t : m.Rightenemies) fromSides += FollowsAPath(h, t) ? 1 : 0;
  }
  EXPECT_GT(fromSides, 0) << "some level sends path enemies";
}

}  // namespace
}  // namespace sw::test
