/*
 * Checks how the pilot steers: by playing its pointer events through a stepped world, by placing
 * one threat beside a bait enemy, and by comparing its choice of x with a brute-force reckoning.
 * In the first test, frames go round a loop: Gather fills one, Step consumes it, and the next
 * Gather answers the new state. The other tests call ChooseX directly with a ship position of
 * their own, so the ship object need not move. Random scenes are built from a seed, so a failing
 * scene can be replayed by its number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "app/Pilot.h"
#include "content/Shots.h"
#include "platform/GameObject.h"
#include "platform/Template.h"
#include "player/ShipFixture.h"
#include "support/Piloted.h"
#include "projectiles/Guidedbullet.h"
#include "projectiles/Movebullets.h"
#include "projectiles/Rocket.h"

namespace sw::test {
namespace {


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
  // The same frame object goes round each time, so the size check also proves that Gather replaces
  // the last event instead of adding to it.
  for (int i = 0; i < 180; ++i) {
    h.world.Step(frame);
    pilot.Gather(frame);
    ASSERT_EQ(frame.pointer.size(), 1u);
    EXPECT_EQ(frame.pointer[0].kind, PointerEvent::Kind::Move);
  }
  EXPECT_TRUE(h.manage->Move) << "the touch area took the press";
  EXPECT_NEAR(h.ship->transform.Position().x, 3, 0.3) << "under the enemy";

  h.manage->Moveup = true;  // the level is won: the finger lifts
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
    // Taken once, before the threat exists, and used for both choices, so only the threat can
    // account for the difference between them.
    const Vec2 ship = h.ship->transform.Position().xy();
    EXPECT_NEAR(pilot.ChooseX(ship), 0, 0.3) << "with nothing to fear it stays under the enemy";
    c.threat(h.world);
    h.Step();
    EXPECT_GT(std::abs(pilot.ChooseX(ship)), 0.7f);
  }
}

// The pilot's choice worked out the plain way: every candidate against every threat, in order.
// The pilot reaches the same sums by a shorter road; both must pick the same x to the bit, or
// the same seed would fly a different game.
float PlainChoice(const World& w, Vec2 ship) {
  struct Threat {
    Vec2 position, velocity;
    float radius;
  };
  std::vector<Threat> threats;
  for (std::string_view tag :
       {vocab::tag::Enemybullet1, vocab::tag::Enemybullet2, vocab::tag::Enemyrocket})
    for (const ObjectRef& o : w.FindAllWithTag(tag)) {
      // Stays zero for a tagged object with none of the three components; the cost loop then skips
      // it as not falling. Speed runs along the object's own x axis, so a turn of 270 degrees
      // points straight down.
      Vec2 velocity;
      const float turn = o->transform.Rotation();
      if (const auto* b = o->Get<Movebullets>()) velocity = RotateDegrees({b->Speed, 0}, turn);
      if (const auto* r = o->Get<Rocket>()) velocity = RotateDegrees({r->Speed, 0}, turn);
      if (const auto* g = o->Get<Guidedbullet>()) velocity = RotateDegrees({g->Speed, 0}, turn);
      threats.push_back({o->transform.Position().xy(), velocity,
                         tag == vocab::tag::Enemybullet1 ? 0.25f : 0.35f});
    }
  // The goal is the pickup nearest in x within the height window. The strict comparison keeps the
  // first one found on a tie, so the order of tags matters.
  std::optional<float> goal;
  for (std::string_view tag :
       {vocab::tag::Life, vocab::tag::Gun, vocab::tag::Star, vocab::tag::Rocket})
    for (const ObjectRef& o : w.FindAllWithTag(tag)) {
      const Vec3 p = o->transform.Position();
      if (p.y < 5 && p.y > ship.y - 0.5f &&
          (!goal || std::abs(p.x - ship.x) < std::abs(*goal - ship.x)))
        goal = p.x;
    }
  std::vector<Vec2> enemies;
  for (const ObjectRef& o : w.FindAllWithTag(vocab::tag::Enemy))
    enemies.push_back(o->transform.Position().xy());
  // Enemies are looked at only when no pickup qualified, however near they are.
  if (!goal)
    for (Vec2 e : enemies)
      if (e.y < 7.5f && e.y > ship.y + 2 &&
          (!goal || std::abs(e.x - ship.x) < std::abs(*goal - ship.x)))
        goal = e.x;
  std::vector<float> lasers;
  for (const ObjectRef& o : w.FindAllWithTag(vocab::tag::Enemylaser))
    lasers.push_back(o->transform.Position().x);

  float bestX = ship.x;
  float bestCost = std::numeric_limits<float>::max();
  // A quarter is exact in binary, so the 41 candidates carry no rounding drift.
  for (float x = -5; x <= 5 + 1e-3f; x += 0.25f) {
    // The goal's pull outweighs the cost of moving: with the ship at 0 and a goal at 3, staying
    // costs 2.4 and going costs 0.45.
    float cost = 0.15f * std::abs(x - ship.x);
    if (goal) cost += 0.8f * std::abs(x - *goal);
    for (float lx : lasers)
      if (std::abs(lx - x) < 1.0f) cost += 500;
    for (Vec2 e : enemies)
      if (e.y < ship.y + 2.5f && e.y > ship.y - 1.5f && std::abs(e.x - x) < 1.4f) cost += 300;
    const float travel = std::abs(x - ship.x) / 7.0f;
    // The span the ship sweeps on its way to x, widened by 0.6 at both ends.
    const float low = std::min(ship.x, x) - 0.6f, high = std::max(ship.x, x) + 0.6f;
    for (const Threat& t : threats) {
      if (t.velocity.y >= -0.1f) continue;
      // Time until the shot reaches the ship's height: 3 above and falling at 6 gives 0.5.
      // Slightly negative values pass the next check, so a shot just past the line still counts.
      const float arrival = (t.position.y - ship.y) / -t.velocity.y;
      if (arrival < -0.15f || arrival > 1.6f) continue;
      const float bx = t.position.x + t.velocity.x * arrival;
      const float miss = std::abs(bx - x) - t.radius;
      // Clamping arrival keeps the divisor at 0.2 or more. A shot of radius 0.25 landing exactly
      // on x in 0.5 has a miss of -0.25 and adds 80 * 1.0 / 0.7, about 114.
      if (miss < 0.75f) cost += 80 * (0.75f - miss) / (std::max(arrival, 0.0f) + 0.2f);
      // Charged when the shot crosses the path before the ship could finish the move, even if x
      // itself is clear.
      if (arrival < travel && low < bx && bx < high) cost += 20;
    }
    // Strictly less, so equal costs go to the leftmost candidate.
    if (cost < bestCost) {
      bestCost = cost;
      bestX = x;
    }
  }
  return bestX;
}

TEST(Pilot, ChoosesExactlyWhatCostingEveryCandidateAgainstEveryThreatChooses) {
  int differentFromStaying = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("scene " + std::to_string(seed));
    Random r(seed);
    ShipHarness h;
    h.Build([&](World& w) {
      for (int i = r.Range(0, 6); i > 0; --i)
        AddEnemyAt(w, {r.Range(-6.f, 6.f), r.Range(-9.f, 8.f)});
      return ObjectRef();
    });
    // Shots of every kind, some far outside the field, some right at the ship's line.
    for (int i = r.Range(0, 25); i > 0; --i) {
      // Braces evaluate their values left to right, which keeps the random draws in a fixed order;
      // adding or moving a draw changes every later part of the scene.
      const Vec3 at{r.Range(-8.f, 8.f), r.Range(-9.f, 9.f), 0};
      switch (r.Range(0, 5)) {
        case 0:
          h.world.Spawn(content::EnemyLightBullet(), at);
          break;
        case 1:
          h.world.Spawn(content::EnemyHeavyBullet(), at);
          break;
        case 2:
          h.world.Spawn(content::EnemyAngledBullet(r.Range(200.f, 340.f)), at);
          break;
        case 3:
          h.world.Spawn(content::EnemyDart(), at);
          break;
        default:
          h.world.Spawn(content::EnemyRocket(), at, r.Range(0.f, 360.f));
          break;
      }
    }
    if (r.Range(0, 4) == 0) h.world.Spawn(content::EnemyLaser(), {r.Range(-5.f, 5.f), 6, 0});
    h.Step();
    Silence silence;
    Pilot pilot(h.world, silence);
    // The world isn't stepped in this loop, so six ship positions are judged against one unchanged
    // scene.
    for (int k = 0; k < 6; ++k) {
      const Vec2 ship{r.Range(-5.5f, 5.5f), r.Range(-7.5f, -6.5f)};
      const float chosen = pilot.ChooseX(ship);
      // Exact equality is intended here; a tolerance would hide sums added up in a different
      // order.
      ASSERT_EQ(chosen, PlainChoice(h.world, ship)) << "ship at " << ship.x << ", " << ship.y;
      differentFromStaying += chosen != ship.x;
    }
  }
  EXPECT_GT(differentFromStaying, 60) << "the scenes give the pilot choices to make";
}

}  // namespace
}  // namespace sw::test
