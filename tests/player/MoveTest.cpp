/*
 * Holds a pointer down on the level and checks how the ship follows it. Each test builds a fresh
 * ShipHarness, whose constructor has already run one step, and gives its points in world units,
 * which Screen turns into the screen points the pointer calls take. Input shows its effect in the
 * steps that follow, so the checks come after a step. Expected distances rest on the fixture's
 * ship, which starts at (0, -5) with Speed 6.
 */
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "player/Move.h"

#include <gtest/gtest.h>

#include "player/ShipFixture.h"
#include "prefs/Choices.h"

namespace sw::test {
namespace {

Vec2 Screen(ShipHarness& h, Vec2 world) {
  return h.world.MainCamera()->WorldToScreen({world.x, world.y, 0});
}

TEST(DragSteering, TheShipFliesToOneUnitAboveTheFingerAndStopsOnRelease) {
  ShipHarness h;
  const Vec2 finger{2, -8};
  h.Press(Screen(h, {0, -8}));
  h.Step();
  EXPECT_TRUE(h.manage->Move);
  EXPECT_FALSE(h.touch->Get<BoxCollider>()->enabled) << "off while dragging";
  h.MovePointer(Screen(h, finger));
  h.StepSeconds(3);
  const Vec3 p = h.ship->transform.Position();
  EXPECT_NEAR(p.x, finger.x, 0.01);
  EXPECT_NEAR(p.y, finger.y + 1, 0.01);
  EXPECT_FLOAT_EQ(p.z, -5);

  h.Lift(Screen(h, finger));
  h.Step();
  EXPECT_FALSE(h.manage->Move);
  EXPECT_EQ(h.touch->transform.Position(), Move::kRest);
  EXPECT_TRUE(h.touch->Get<BoxCollider>()->enabled);
  h.StepSeconds(1);
  // p was read before the lift, so exact equality also rules out any leftover easing after the
  // release.
  EXPECT_EQ(h.ship->transform.Position(), p) << "the ship stays where it was";

  // The next drag starts far away: the ship eases over instead of jumping.
  h.Press(Screen(h, {-4, -9}));
  h.Step();
  const Vec3 q = h.ship->transform.Position();
  const float step = Length(Vec2{q.x - p.x, q.y - p.y});
  // The goal is one unit above the finger, (-4, -8). At Speed 6 one frame covers 6/60 of the gap:
  // from about (2, -7) that is 0.61 of 6.08 units.
  const float distance = Length(Vec2{-4 - p.x, -8 - p.y});
  EXPECT_NEAR(step, distance * 6.0f / 60.0f, 1e-3);
}

TEST(DragSteering, APressOutsideTheTouchAreaMovesNothing) {
  ShipHarness h;
  h.Press(Screen(h, {0, 5}));  // the upper screen
  h.Step();
  // The pointer is still down when it reaches the area, yet no drag begins: the press itself has
  // to land on the box.
  h.MovePointer(Screen(h, {3, -8}));
  h.StepSeconds(1);
  EXPECT_FALSE(h.manage->Move);
  EXPECT_EQ(h.ship->transform.Position(), ShipHarness::kStart);
}

TEST(DragSteering, BanksTowardsTheFingerMirroredToTheLeft) {
  struct Case {
    float fingerX;
    const char* sprite;
    float scaleX;
  };
  // The ship starts at x = 0 and is still well short of a finger at 4 or -4 after three frames; a
  // gap of 0.5 or less keeps the level sprite.
  for (const Case c : {Case{-4, "ship1-bank", 1}, Case{4, "ship1-bank", -1}, Case{0.5f, "ship1", 1}}) {
    SCOPED_TRACE(c.fingerX);
    ShipHarness h;
    h.Press(Screen(h, {c.fingerX, -8}));
    h.Step(3);
    // The ship trails the finger: a finger to its left leaves it on the right, banking.
    EXPECT_EQ(h.ship->Get<SpriteRenderer>()->sprite, c.sprite);
    EXPECT_FLOAT_EQ(h.ship->transform.LocalScale().x, c.scaleX);
  }
}

TEST(DragSteering, PausedShipDoesNotFollow) {
  ShipHarness h;
  h.world.SetTimeScale(0);
  h.Press(Screen(h, {3, -8}));
  h.StepSeconds(2);
  EXPECT_EQ(h.ship->transform.Position(), ShipHarness::kStart);
}

TEST(DragSteering, TheFingerGapSetsHowFarAboveTheFingerTheShipFlies) {
  struct Case {
    int gap;
    float above;  // world units over the finger
  };
  // Each gap step adds 0.75 to the base of one unit: gap 2 gives 1 + 2 * 0.75 = 2.5.
  for (const Case c : {Case{0, 1}, Case{1, 1.75f}, Case{2, 2.5f}}) {
    SCOPED_TRACE(c.gap);
    ShipHarness h;
    h.settings.SetInt(prefs::kFingerGap.key, c.gap);
    const Vec2 finger{-1, -9};
    h.Press(Screen(h, finger));
    h.StepSeconds(3);
    EXPECT_NEAR(h.ship->transform.Position().y, finger.y + c.above, 0.01);
    EXPECT_NEAR(h.ship->transform.Position().x, finger.x, 0.01);
  }
  // Chosen while a drag is held (the pause panel's settings): the ship rises to the new gap.
  ShipHarness h;
  h.Press(Screen(h, {0, -9}));
  h.StepSeconds(2);
  // No new press follows, so the setting has to be read again during the drag, not just when it
  // starts.
  h.settings.SetInt(prefs::kFingerGap.key, 2);
  h.StepSeconds(3);
  EXPECT_NEAR(h.ship->transform.Position().y, -9 + 2.5f, 0.01);
}

}  // namespace
}  // namespace sw::test
