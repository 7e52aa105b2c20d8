#include <gtest/gtest.h>

#include "app/Pilot.h"
#include "content/Shots.h"
#include "player/ShipFixture.h"

namespace sw::test {
namespace {

// A backend that gives no input of its own.
struct Silence final : Backend {
  void Gather(InputFrame& f) override { f.Clear(); }
  void Present(World&) override {}
  bool Realtime() const override { return false; }
};

ObjectRef AddEnemyAt(World& w, Vec2 at) {
  return AddTagged(w, "Target", vocab::tag::Enemy, {at.x, at.y, 0}, {});
}

TEST(Pilot, FliesThroughTheTouchAreaLikeAFinger) {
  ShipHarness h;
  h.Build([](World& w) { return AddEnemyAt(w, {3, 4}); });
  Silence silence;
  Pilot pilot(h.world, silence);
  InputFrame frame;
  pilot.Gather(frame);
  ASSERT_EQ(frame.pointer.size(), 1u);
  EXPECT_EQ(frame.pointer[0].kind, PointerEvent::Kind::Down);
  for (int i = 0; i < 180; ++i) {
    h.world.Step(frame);
    pilot.Gather(frame);
    ASSERT_EQ(frame.pointer.size(), 1u);
    EXPECT_EQ(frame.pointer[0].kind, PointerEvent::Kind::Move);
  }
  EXPECT_TRUE(h.manage->Move) << "the touch area took the press";
  EXPECT_NEAR(h.ship->transform.Position().x, 3, 0.3) << "under the enemy";

  h.Ship().Moveup = true;  // the level is won: the finger lifts
  pilot.Gather(frame);
  ASSERT_EQ(frame.pointer.size(), 1u);
  EXPECT_EQ(frame.pointer[0].kind, PointerEvent::Kind::Up);
}

TEST(Pilot, StepsAsideFromShotsAndALaser) {
  struct Case {
    const char* what;
    std::function<void(World&)> threat;
  };
  const Case cases[] = {
      {"a bullet falling on the ship",
       [](World& w) {
         w.Spawn(content::EnemyLightBullet(), {0, -4, 0});
       }},
      {"a laser over the ship",
       [](World& w) {
         w.Spawn(content::EnemyLaser(), {0, 6, 0});
       }},
      {"a dart aimed across at the ship",
       [](World& w) {
         w.Spawn(content::EnemyDart(), {3, -3, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShipHarness h;
    h.Build([](World& w) { return AddEnemyAt(w, {0, 4}); });  // bait right above the ship
    Silence silence;
    Pilot pilot(h.world, silence);
    const Vec2 ship = h.ship->transform.Position().xy();
    EXPECT_NEAR(pilot.ChooseX(ship), 0, 0.3) << "with nothing to fear it stays under the enemy";
    c.threat(h.world);
    h.Step();
    EXPECT_GT(std::abs(pilot.ChooseX(ship)), 0.7f);
  }
}

}  // namespace
}  // namespace sw::test
