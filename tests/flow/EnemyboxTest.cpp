/*
 * Follows a formation through its life: it descends to a working height, sweeps from side to side,
 * and hands over to the director once its members have been reported gone. The fixture builds
 * director and formation together and runs one frame so that both have started before a test looks
 * at them. The last test checks the speed function behind the sweep by itself.
 */
#include "flow/Enemybox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "flow/Managelevel.h"
#include "flow/Sweep.h"
#include "platform/GameObject.h"
#include "platform/Template.h"
#include "support/Level.h"

namespace sw::test {
namespace {

// A formation at (0, 11) under a director whose later waves are plain objects.
class FormationFixture : public ::testing::Test {
 protected:
  Enemybox& Spawn(float positionX, float speed, float speeddown, int members) {
    h.Build([&](World& w) {
      ObjectRef d = w.Create(std::string(vocab::name::Managelevel));
      Managelevel& m = d->Add<Managelevel>();
      m.chance = -1;
      // The formation under test is built by hand, so the first entry stays empty. Two real
      // entries follow, so that a second handover would have something to spawn and be counted.
      m.Enemybox = {Template(), Template([](World& ww) { return ww.Create("Next wave"); }),
                    Template([](World& ww) { return ww.Create("Next wave"); })};
      director = d;
      box = w.Create("Formation");
      box->transform.SetPosition({0, 11, 0});
      Enemybox& e = box->Add<Enemybox>();
      e.PositionX = positionX;
      e.Speed = speed;
      e.Speeddown = speeddown;
      e.numberofenemies = members;
      return box;
    });
    h.Step();
    return *box->Get<Enemybox>();
  }

  LevelHarness h;
  ObjectRef director;
  ObjectRef box;
};

TEST_F(FormationFixture, DescendsToItsWorkingHeightThenSweepsLeftFirst) {
  Spawn(2, 3, 2, 5);
  // Spawn has already run the first frame, so counting starts at 1.
  int frame = 1;
  while (box->transform.Position().y >= -3 && frame < 1000) {
    EXPECT_FLOAT_EQ(box->transform.Position().x, 0) << "no sideways move while descending";
    h.Step();
    ++frame;
  }
  // 14 units at 2 per second: just over 7 s.
  EXPECT_NEAR(frame / 60.0, 7.0, 2.0 / 60.0);
  const float y = box->transform.Position().y;
  h.Step();
  EXPECT_LT(box->transform.Position().x, 0);
  EXPECT_FLOAT_EQ(box->transform.Position().y, y) << "descent is over for good";
}

TEST_F(FormationFixture, SweepTurnsAtTheBoundsWithoutExceedingTheTopSpeed) {
  Spawn(2, 3, 100, 5);  // reaches its height at once
  float lowest = 0, highest = 0, previous = 0;
  int turns = 0;
  float lastDirection = -1;
  for (int i = 0; i < 60 * 30; ++i) {
    h.Step();
    const float x = box->transform.Position().x;
    // Distance per frame times 60 frames per second gives the speed; the small margin below
    // absorbs float rounding.
    const float v = (x - previous) * 60;
    EXPECT_LE(std::abs(v), 5.5f + 1e-3f);
    // A frame at rest between two directions is skipped, so a turn counts once, when movement
    // resumes the other way. The first sweep goes left, hence the start at -1.
    if (v != 0 && (v > 0) != (lastDirection > 0)) {
      ++turns;
      lastDirection = v;
    }
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
    previous = x;
  }
  EXPECT_LT(lowest, -2) << "it overshoots the left bound a little";
  EXPECT_GT(highest, 2);
  EXPECT_GT(lowest, -6);
  EXPECT_LT(highest, 6);
  EXPECT_GE(turns, 4);
}

TEST_F(FormationFixture, HandsOverExactlyOnceOnTheLastReport) {
  Enemybox& e = Spawn(2, 3, 2, 3);
  e.Checkmyenemy();
  e.Checkmyenemy();
  EXPECT_EQ(h.CountNamed("Next wave"), 0);
  e.Checkmyenemy();
  e.Checkmyenemy();  // a report beyond the count, in the same frame
  EXPECT_EQ(h.CountNamed("Next wave"), 1);
  h.Step();
  EXPECT_FALSE(box);
}

TEST(SweepSpeed, BuildsUpAtTheRateAndFadesAtTheTopSpeedsRate) {
  const float dt = 1.0f / 60;
  EXPECT_FLOAT_EQ(SweepSpeed(1, true, 3, dt), 1 + 3 * dt);
  // 5.49 + 3/60 would be 5.54, so the result stops at the top speed of 5.5.
  EXPECT_FLOAT_EQ(SweepSpeed(5.49f, true, 3, dt), 5.5f);
  EXPECT_FLOAT_EQ(SweepSpeed(1, false, 3, dt), 1 - 5.5f * dt);
  // One frame fades by 5.5/60, about 0.092. That is more than the 0.05 left, and the speed must
  // stop at 0 instead of turning negative.
  EXPECT_FLOAT_EQ(SweepSpeed(0.05f, false, 3, dt), 0);
}

}  // namespace
}  // namespace sw::test
