/*
 * Drives a rocket through a simulated level at 60 frames a second and checks its heading, boost,
 * sounds and explosions. SpawnRocket configures one from a template whose exhaust and explosion
 * effects are recorded in a Flashes, so a test can count and locate them after the rocket itself
 * is gone. Tests place ships or enemies around it, advance the LevelHarness by exact frame counts
 * and compare the result with the geometry. Frames are counted from the launch frame as 1, and
 * every helper that steps the world uses some of them up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Template.h"
#include "projectiles/Rocket.h"
#include "support/Level.h"

namespace sw::test {
namespace {

// In world units per second: 3 / 60 = 0.05 units a frame before the boost, and (3 + 10) / 60,
// about 0.217, after it.
constexpr float kSpeed = 3;
constexpr float kBlasttime = 1.5f;  // 90 frames after launch; the boost comes after 36

struct Flashes {
  std::vector<ObjectRef> exhaust;
  std::vector<ObjectRef> explosions;
};

// The defaults describe a player's rocket that flies without a collider, so tests of heading are
// not cut short by contact with a target.
struct RocketDef {
  bool playerrocket = true;
  bool enemyrocket = false;
  float spawnRotation = 0;
  bool withCollider = false;
};

// The template keeps a reference to the vector, so the vector must exist for as long as anything
// may be spawned from it. Each spawn adds one entry, which makes the vector's size the number of
// times the effect was released.
Template Recorder(std::vector<ObjectRef>& into, const char* name) {
  return Template([&into, name](World& w) {
    ObjectRef o = w.Create(name);
    into.push_back(o);
    return o;
  });
}

// A rocket spawned from a template, as a ship or boss fires it.
ObjectRef SpawnRocket(World& w, Flashes& fx, const RocketDef& d, Vec3 at = {}) {
  // The definition is copied into the template while the flashes are held by reference, because
  // the effects must land in the caller's lists.
  const Template rocket([&fx, d](World& world) {
    ObjectRef o = world.Create("Rocket");
    o->SetTag(d.playerrocket ? vocab::tag::Playerrocket : vocab::tag::Enemyrocket);
    o->Add<AudioSource>("launch");
    if (d.withCollider) o->Add<CircleCollider>(0.2f);
    Rocket& r = o->Add<Rocket>();
    r.Speed = kSpeed;
    r.Playerrocket = d.playerrocket;
    r.enemyrocket = d.enemyrocket;
    r.Blasttime = kBlasttime;
    r.LastFire = Recorder(fx.explosions, "Explosion");
    r.firstfire = Recorder(fx.exhaust, "Exhaust");
    return o;
  });
  return w.Spawn(rocket, at, d.spawnRotation);
}

// Without a collider the ship can be aimed at but not hit; a zero size is what is passed on in
// that case.
ObjectRef MakeShip(World& w, Vec3 at, bool withCollider = false) {
  return AddTagged(w, std::string(vocab::name::Player), vocab::tag::Player, at,
                   withCollider ? Vec2{1, 1} : Vec2{});
}

ObjectRef MakeEnemy(World& w, Vec3 at, bool withCollider = false) {
  return AddTagged(w, "Enemy ship", vocab::tag::Enemy, at, withCollider ? Vec2{1, 1} : Vec2{});
}

// How far the rocket moves in the next frame.
Vec2 NextStep(LevelHarness& h, const ObjectRef& rocket) {
  // The position is read again after the step, so the rocket must survive that frame. A call
  // always uses up one frame, which the frame counts in the tests include.
  const Vec3 before = rocket->transform.Position();
  h.Step();
  return (rocket->transform.Position() - before).xy();
}

// Degrees counterclockwise from the x axis, between -180 and 180: from the origin, a target at (4,
// 3) lies at about 36.9. Flying straight at a target leaves this angle unchanged, so it can be
// compared with the rotation after the rocket has moved.
float HeadingTo(const ObjectRef& from, const ObjectRef& to) {
  const Vec3 d = to->transform.Position() - from->transform.Position();
  return std::atan2(d.y, d.x) * kRadToDeg;
}

// The direction must have unit length, or the expected distance is scaled with it.
void ExpectStep(Vec2 step, Vec2 direction, float speed) {
  EXPECT_NEAR(step.x, direction.x * speed / 60, 1e-5);
  EXPECT_NEAR(step.y, direction.y * speed / 60, 1e-5);
}

TEST(Rocket, WithoutATargetFliesItsDefaultHeadingAndExplodesAfterBlasttime) {
  const Vec2 spawnHeading{std::cos(30 * kDegToRad), std::sin(30 * kDegToRad)};
  struct Case {
    const char* name;
    bool playerrocket, enemyrocket;
    Vec2 direction;
    bool boosts;
  };
  // All four start rotated by 30 degrees. With exactly one flag set that rotation gives way to
  // straight up or down; otherwise it is kept, and a frame's step is about (0.043, 0.025).
  const Case cases[] = {
      {"player rocket, no enemy: straight up", true, false, {0, 1}, true},
      {"enemy rocket, no ship: straight down", false, true, {0, -1}, true},
      {"both flags: spawn heading", true, true, spawnHeading, false},
      {"neither flag: spawn heading", false, false, spawnHeading, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelHarness h;
    Flashes fx;
    const Vec3 at{1, -2, 0};
    ObjectRef rocket = h.Build([&](World& w) {
      return SpawnRocket(w, fx, {c.playerrocket, c.enemyrocket, 30}, at);
    });
    ExpectStep(NextStep(h, rocket), c.direction, kSpeed);
    EXPECT_EQ(h.Audio(vocab::name::Rocketaudio).PlayCount(), 0);
    h.Step(35);
    ExpectStep(NextStep(h, rocket), c.direction, kSpeed);  // frame 37: boosted after moving
    EXPECT_EQ(fx.exhaust.size(), c.boosts ? 2u : 1u);
    EXPECT_EQ(h.Audio(vocab::name::Rocketaudio).PlayCount(), c.boosts ? 1 : 0);
    ExpectStep(NextStep(h, rocket), c.direction, c.boosts ? kSpeed + 10 : kSpeed);

    // Frames so far are 1 + 35 + 1 + 1 = 38, so this reaches frame 90, the last one in which the
    // rocket exists.
    h.Step(52);
    ASSERT_TRUE(rocket);
    EXPECT_TRUE(fx.explosions.empty());
    // Taken now because the rocket is gone after the next step. The blast lies one full step
    // further on, so the rocket still moves in the frame that ends it.
    const Vec3 last = rocket->transform.Position();
    h.Step();  // frame 91: Blasttime after the launch frame
    EXPECT_FALSE(rocket);
    ASSERT_EQ(fx.explosions.size(), 1u);
    const Vec3 blast = fx.explosions[0]->transform.Position();
    ExpectStep((blast - last).xy(), c.direction, c.boosts ? kSpeed + 10 : kSpeed);
    EXPECT_FLOAT_EQ(fx.explosions[0]->transform.Rotation(), 0);
    ASSERT_GE(fx.exhaust.size(), 1u);
    // The first exhaust stays at the launch point, although the rocket has already moved by the
    // end of that frame.
    EXPECT_FLOAT_EQ(fx.exhaust[0]->transform.Position().x, at.x);
    EXPECT_FLOAT_EQ(fx.exhaust[0]->transform.Position().y, at.y);
  }
}

TEST(Rocket, PlayerRocketChasesTheLastEnemyAndKeepsItsHeadingWhenItIsGone) {
  LevelHarness h;
  Flashes fx;
  ObjectRef first, last, rocket;
  h.Build([&](World& w) {
    first = MakeEnemy(w, {-3, 5, 0});
    last = MakeEnemy(w, {4, 3, 0});
    rocket = SpawnRocket(w, fx, {});
    return rocket;
  });
  h.Step();
  EXPECT_NEAR(rocket->transform.Rotation(), HeadingTo(rocket, last), 1e-3);

  h.Step(45);  // past the boost: it still turns after the enemy, now faster
  // The target jumps to the other side, so matching its bearing one frame later shows that the
  // heading is renewed after the boost too.
  last->transform.SetPosition({-4, 6, 0});
  const Vec2 step = NextStep(h, rocket);
  const float heading = HeadingTo(rocket, last);
  EXPECT_NEAR(rocket->transform.Rotation(), heading, 1e-3);
  EXPECT_NEAR(Length(step), (kSpeed + 10) / 60, 1e-5);

  h.world.Remove(last);
  // The reference must read as empty before the heading is sampled, so that the sample belongs to
  // a rocket without its target.
  h.Step(2);
  ASSERT_FALSE(last);
  const float lost = rocket->transform.Rotation();
  const Vec2 dir{std::cos(lost * kDegToRad), std::sin(lost * kDegToRad)};
  for (int i = 0; i < 10; ++i) ExpectStep(NextStep(h, rocket), dir, kSpeed + 10);
  EXPECT_FLOAT_EQ(rocket->transform.Rotation(), lost);
  // The other enemy is still in the level; a bearing more than a degree away from it shows that
  // the rocket did not pick it as a new target.
  EXPECT_GT(std::abs(lost - HeadingTo(rocket, first)), 1);
}

TEST(Rocket, EnemyRocketAimsAtTheShipOnlyUntilItsBoost) {
  LevelHarness h;
  Flashes fx;
  ObjectRef ship, rocket;
  h.Build([&](World& w) {
    ship = MakeShip(w, {3, -5, 0});
    rocket = SpawnRocket(w, fx, {.playerrocket = false, .enemyrocket = true}, {0, 4, 0});
    return rocket;
  });
  h.Step();
  EXPECT_NEAR(rocket->transform.Rotation(), HeadingTo(rocket, ship), 1e-3);

  // This ends at frame 21, well before the boost in frame 37, so the ship's move must still be
  // followed in frame 22.
  h.Step(20);
  ship->transform.SetPosition({-3, -6, 0});
  h.Step();
  EXPECT_NEAR(rocket->transform.Rotation(), HeadingTo(rocket, ship), 1e-3);

  // Frame 42 is past the boost. The ship then moves again, and ten more frames must leave the
  // rotation exactly as it was.
  h.Step(20);  // boosted now
  const float locked = rocket->transform.Rotation();
  ship->transform.SetPosition({4, -6, 0});
  h.Step(10);
  EXPECT_FLOAT_EQ(rocket->transform.Rotation(), locked);
}

TEST(Rocket, ExplodesOnlyOnTheVictimsItsFlagsName) {
  struct Case {
    const char* name;
    bool playerrocket, enemyrocket;
    bool victimIsShip;
    bool explodes;
  };
  const Case cases[] = {
      {"player rocket on an enemy", true, false, false, true},
      {"player rocket through the ship", true, false, true, false},
      {"enemy rocket on the ship", false, true, true, true},
      {"enemy rocket through an enemy", false, true, false, false},
      {"both flags on an enemy", true, true, false, true},
      {"both flags on the ship", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelHarness h;
    Flashes fx;
    const Vec3 at{0, 1, 0};
    ObjectRef rocket = h.Build([&](World& w) {
      if (c.victimIsShip) {
        MakeShip(w, at, true);
      } else {
        MakeEnemy(w, at, true);
      }
      return SpawnRocket(w, fx, {c.playerrocket, c.enemyrocket, 0, true}, at);
    });
    // Three frames carry the rocket only 0.15 units, so it still overlaps a victim it ignores, and
    // surviving is not a matter of having missed it.
    h.Step(3);
    EXPECT_EQ(!rocket, c.explodes);
    EXPECT_EQ(fx.explosions.size(), c.explodes ? 1u : 0u);
    // Another 90 frames bring the total to 93, past the blast in frame 91. A rocket that ignored
    // its victim has exploded by then, and one that hit must not have done so again.
    h.StepSeconds(kBlasttime);
    EXPECT_EQ(fx.explosions.size(), 1u);  // either way, but only once
  }
}

TEST(Rocket, ExplodesOnceWhateverItMeetsInOneStep) {
  struct Case {
    const char* name;
    bool playerrocket, enemyrocket;
    std::vector<bool> victimsAreShips;  // all overlapping the rocket
    bool atBlasttime;                   // met in the frame its blast time comes, else at launch
  };
  const Case cases[] = {
      {"player rocket on two enemies", true, false, {false, false}, false},
      {"enemy rocket on two ships", false, true, {true, true}, false},
      {"both flags on an enemy and the ship", true, true, {false, true}, false},
      {"an enemy met as its blast time comes", true, false, {false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelHarness h;
    Flashes fx;
    // Build expects an object back from its callback; the victims need no handle, so an empty one
    // is returned.
    const auto victims = [&](Vec3 at) {
      h.Build([&](World& w) {
        for (bool ship : c.victimsAreShips) {
          if (ship) {
            MakeShip(w, at, true);
          } else {
            MakeEnemy(w, at, true);
          }
        }
        return ObjectRef();
      });
    };
    const Vec3 at{0, 1, 0};
    // Victims placed before the rocket are already overlapping it in its first frame, so all the
    // contacts come in one step.
    if (!c.atBlasttime) victims(at);
    ObjectRef rocket = h.Build([&](World& w) {
      return SpawnRocket(w, fx, {c.playerrocket, c.enemyrocket, 0, true}, at);
    });
    if (c.atBlasttime) {
      h.Step(90);  // the blast comes in frame 91; a victim made now joins physics then too
      ASSERT_TRUE(rocket);
      victims(rocket->transform.Position());
    }
    h.Step();
    EXPECT_FALSE(rocket);
    EXPECT_EQ(fx.explosions.size(), 1u);
    h.StepSeconds(kBlasttime);
    EXPECT_EQ(fx.explosions.size(), 1u);
  }
}

TEST(Rocket, SoundSwitchSilencesLaunchAndBoostButNotTheFlashes) {
  struct Case {
    int sound;
    int plays;
  };
  // Zero means sound on and 1 means sound off, so the expected play count is the opposite of the
  // setting.
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.sound);
    LevelHarness h;
    h.manage->Sound = c.sound;
    Flashes fx;
    ObjectRef rocket = h.Build([&](World& w) { return SpawnRocket(w, fx, {}); });
    h.Step();
    EXPECT_EQ(rocket->Get<AudioSource>()->PlayCount(), c.plays);
    // Now at frame 61, after the boost and before the blast. The launch plays on the rocket's own
    // source and the boost on the level's, so each is counted separately.
    h.StepSeconds(1);
    EXPECT_EQ(h.Audio(vocab::name::Rocketaudio).PlayCount(), c.plays);
    EXPECT_EQ(fx.exhaust.size(), 2u);
  }
}

}  // namespace
}  // namespace sw::test
