/*
 * Flies guided bullets through a small level and checks their heading, the edges of the field,
 * their hits and their sound. An enemy shot turns once towards the ship as it starts, while a
 * player shot keeps the rotation it was spawned with. SpawnDart builds the shot from a template,
 * and Recorder notes the flash and burst objects in Effects, so the tests can count them and read
 * their places after the shot is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Template.h"
#include "projectiles/Guidedbullet.h"
#include "support/Level.h"

namespace sw::test {
namespace {

struct Effects {
  std::vector<ObjectRef> flashes;
  std::vector<ObjectRef> bursts;
};

// The template holds a reference to the vector, not a copy, so the vector must still be there
// whenever the template is spawned.
Template Recorder(std::vector<ObjectRef>& into, const char* name) {
  return Template([&into, name](World& w) {
    ObjectRef o = w.Create(name);
    into.push_back(o);
    return o;
  });
}

// The defaults describe an enemy shot that moves 6 / 60 = 0.1 units a frame and has no collider,
// so it cannot hit anything.
struct DartDef {
  bool enemybullet = true;
  bool playerbullet = false;
  float speed = 6;
  bool withCollider = false;
};

// A guided bullet spawned from a template, as a shooter fires it.
ObjectRef SpawnDart(World& w, Effects& fx, const DartDef& d, Vec3 at, float rotation = 0) {
  // fx is captured by reference and d by value. The body runs inside Spawn below, which then gets
  // the place and rotation.
  const Template dart([&fx, d](World& world) {
    ObjectRef o = world.Create("Dart");
    // With both flags set the shot carries the enemy's tag.
    o->SetTag(d.enemybullet ? vocab::tag::Enemybullet1 : vocab::tag::Playerbullet1);
    o->Add<AudioSource>("dart");
    if (d.withCollider) o->Add<CircleCollider>(0.15f);
    Guidedbullet& g = o->Add<Guidedbullet>();
    g.Speed = d.speed;
    g.enemybullet = d.enemybullet;
    g.playerbullet = d.playerbullet;
    g.firstfire = Recorder(fx.flashes, "Flash");
    g.Lastfire = Recorder(fx.bursts, "Burst");
    return o;
  });
  return w.Spawn(dart, at, rotation);
}

ObjectRef MakeShip(World& w, Vec3 at, bool withCollider = false) {
  return AddTagged(w, std::string(vocab::name::Player), vocab::tag::Player, at,
                   withCollider ? Vec2{1, 1} : Vec2{});
}

// How far the shot is off the line through `from` and `to`.
float OffLine(Vec2 p, Vec2 from, Vec2 to) {
  // The cross product of the two vectors divided by the length of the line. For a line from (0, 8)
  // to (3, -4) and the point (0, 7) this is 3 / 12.37, about 0.24. The two ends must differ, or
  // the division is by zero.
  const Vec2 d = to - from;
  const Vec2 r = p - from;
  return std::abs(d.x * r.y - d.y * r.x) / Length(d);
}

TEST(Guidedbullet, AnEnemyShotGoesWhereTheShipWasAndOnUntilItLeavesTheField) {
  struct Case {
    const char* what;
    bool removeShip;  // else the ship flies away
  };
  for (const Case& c : {Case{"the ship moves away", false}, Case{"the ship is gone", true}}) {
    SCOPED_TRACE(c.what);
    LevelHarness h;
    Effects fx;
    ObjectRef ship, dart;
    // This line meets y = -11 at x = 4.75, still inside the side edge at 5.5, so the shot leaves
    // through the bottom.
    const Vec2 from{0, 8}, aim{3, -4};
    h.Build([&](World& w) {
      ship = MakeShip(w, {aim.x, aim.y, 0});
      dart = SpawnDart(w, fx, {}, {from.x, from.y, 0});
      return dart;
    });
    h.Step();
    EXPECT_NEAR(dart->transform.Rotation(), std::atan2(-12.0f, 3.0f) * kRadToDeg, 1e-3);
    if (c.removeShip) {
      h.world.Remove(ship);
    } else {
      // Moved only after the first frame, when the heading is already fixed. A shot that went on
      // following the ship would leave the line checked below.
      ship->transform.SetPosition({-3, -6, 0});
    }

    float lowest = from.y;
    int frames = 0;
    // The flight takes about 196 frames; the limit of 600 ends the loop if the shot is never
    // removed.
    while (dart && frames < 600) {
      const Vec3 p = dart->transform.Position();
      EXPECT_LT(OffLine(p.xy(), from, aim), 1e-3) << "frame " << frames;
      lowest = std::min(lowest, p.y);
      h.Step();
      ++frames;
    }
    EXPECT_FALSE(dart);
    EXPECT_LT(lowest, aim.y - 6) << "it flew on past the point it was aimed at";
    // The position is noted before each step, so the lowest one seen lies just above the edge at
    // -11.
    EXPECT_GT(lowest, -11.2f) << "and was removed as it left the field";
    EXPECT_TRUE(fx.bursts.empty());
    ASSERT_EQ(fx.flashes.size(), 1u);
    EXPECT_EQ(fx.flashes[0]->transform.Position(), (Vec3{from.x, from.y, 0}));
  }
}

TEST(Guidedbullet, WithoutAShipAnEnemyShotFliesStraightDown) {
  LevelHarness h;
  Effects fx;
  // The spawn rotation of 45 must give way to 270, which is straight down.
  ObjectRef dart = h.Build([&](World& w) { return SpawnDart(w, fx, {}, {1, 0, 0}, 45); });
  h.Step();
  EXPECT_FLOAT_EQ(dart->transform.Rotation(), 270);
  // 11 units at 0.1 a frame: gone in the frame it reaches y = -11.
  h.Step(108);
  ASSERT_TRUE(dart);
  EXPECT_NEAR(dart->transform.Position().x, 1, 1e-4);
  // After 109 frames the shot is at y = -10.9. The second step leaves room for rounding in the sum
  // of many 0.1 steps.
  h.Step(2);
  EXPECT_FALSE(dart);
}

TEST(Guidedbullet, APlayerShotKeepsItsSpawnHeadingAndTheBoundsCountAsOutside) {
  struct Case {
    Vec3 at;
    float heading;
    bool removed;  // after one frame of one unit
  };
  // At speed 60 one step moves the shot one whole unit, so it lands exactly on an edge or one unit
  // short of it. Landing on the edge already removes it.
  const Case cases[] = {
      {{4.5f, 0, 0}, 0, true},       // reaches x = 5.5 exactly
      {{3.5f, 0, 0}, 0, false},      // x = 4.5
      {{-4.5f, 2, 0}, 180, true},    // x = -5.5
      {{0, 11, 0}, 90, true},        // reaches y = 12 exactly
      {{0, 10, 0}, 90, false},       // y = 11
      {{2, -10, 0}, 270, true},      // reaches y = -11 exactly
      {{2, -9, 0}, 270, false},      // y = -10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    // Headings repeat among the cases, so the start is traced as well.
    SCOPED_TRACE(c.at.x);
    LevelHarness h;
    Effects fx;
    ObjectRef dart;
    h.Build([&](World& w) {
      MakeShip(w, {0, -4, 0});  // not aimed at: a player's shot keeps its heading
      dart = SpawnDart(w, fx, {.enemybullet = false, .playerbullet = true, .speed = 60}, c.at,
                       c.heading);
      return dart;
    });
    h.Step();
    EXPECT_EQ(!dart, c.removed);
    if (dart) {
      EXPECT_FLOAT_EQ(dart->transform.Rotation(), c.heading);
    }
  }
}

TEST(Guidedbullet, BurstsOnlyOnItsOwnSidesVictim) {
  struct Case {
    const char* what;
    DartDef dart;
    std::string_view victim;
    bool bursts;
  };
  const Case cases[] = {
      {"enemy shot on the ship", {}, vocab::tag::Player, true},
      {"enemy shot through an enemy", {}, vocab::tag::Enemy, false},
      {"player shot on an enemy", {.enemybullet = false, .playerbullet = true}, vocab::tag::Enemy,
       true},
      {"player shot through the ship", {.enemybullet = false, .playerbullet = true},
       vocab::tag::Player, false},
      {"enemy shot through a bonus", {}, vocab::tag::Life, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelHarness h;
    Effects fx;
    DartDef def = c.dart;
    def.withCollider = true;
    // The shot stands still on top of its victim, so the outcome depends on tags and flags alone
    // and not on the flight.
    def.speed = 0;
    const Vec3 at{1, 1, 0};
    ObjectRef dart = h.Build([&](World& w) {
      AddTagged(w, "Victim", c.victim, at, {1, 1});
      return SpawnDart(w, fx, def, at, 90);
    });
    h.Step(3);
    EXPECT_EQ(!dart, c.bursts);
    // Stops the test before the index below could run past an empty vector.
    ASSERT_EQ(fx.bursts.size(), c.bursts ? 1u : 0u);
    if (c.bursts) {
      EXPECT_EQ(fx.bursts[0]->transform.Position(), at);
    }
  }

  // In flight, aimed at a ship that stays put, it arrives.
  LevelHarness h;
  Effects fx;
  ObjectRef ship, dart;
  h.Build([&](World& w) {
    ship = MakeShip(w, {-3, -5, 0}, true);
    dart = SpawnDart(w, fx, {.withCollider = true}, {2, 6, 0});
    return dart;
  });
  // The way is about 12.1 units, two seconds at speed 6, so three seconds are enough to arrive.
  h.StepSeconds(3);
  EXPECT_FALSE(dart);
  ASSERT_EQ(fx.bursts.size(), 1u);
  EXPECT_LT(Length((fx.bursts[0]->transform.Position() - ship->transform.Position()).xy()), 0.8f);
}

TEST(Guidedbullet, BurstsOnceWhateverItMeetsInOneStep) {
  struct Case {
    const char* what;
    DartDef dart;
    std::vector<std::string_view> victims;  // all overlapping the shot
  };
  const Case cases[] = {
      {"player shot on two enemies",
       {.enemybullet = false, .playerbullet = true},
       {vocab::tag::Enemy, vocab::tag::Enemy}},
      {"enemy shot on two ships", {}, {vocab::tag::Player, vocab::tag::Player}},
      {"both flags on an enemy and the ship",
       {.enemybullet = true, .playerbullet = true},
       {vocab::tag::Enemy, vocab::tag::Player}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelHarness h;
    Effects fx;
    DartDef def = c.dart;
    def.withCollider = true;
    def.speed = 0;
    const Vec3 at{1, 1, 0};
    ObjectRef dart = h.Build([&](World& w) {
      // The victims share one spot with the shot, so it touches them all in the same step and each
      // contact could ask for a burst of its own.
      for (std::string_view tag : c.victims) AddTagged(w, "Victim", tag, at, {1, 1});
      return SpawnDart(w, fx, def, at, 90);
    });
    h.Step(3);
    EXPECT_FALSE(dart);
    EXPECT_EQ(fx.bursts.size(), 1u);
  }
}

TEST(Guidedbullet, TheSoundSwitchSilencesTheShotButNotItsFlash) {
  for (const int sound : {0, 1}) {
    SCOPED_TRACE(sound);
    LevelHarness h;
    h.manage->Sound = sound;
    Effects fx;
    ObjectRef dart = h.Build([&](World& w) { return SpawnDart(w, fx, {}, {0, 5, 0}); });
    h.Step();
    // The switch is on at 0, so the shot plays once there and not at all at 1.
    EXPECT_EQ(dart->Get<AudioSource>()->PlayCount(), sound == 0 ? 1 : 0);
    EXPECT_EQ(fx.flashes.size(), 1u);
  }
}

}  // namespace
}  // namespace sw::test
