/*
 * Checks straight-flying bullets: speed and direction, removal at the four edges, which victims
 * they burst on, and the sound switch. MakeBullet gives the bullet a Fire template that is used
 * both for the muzzle flash and for the effect at its end. Effects records these in the order they
 * appear, so entry 0 is the flash and entry 1 the end, and a count of two means that the bullet
 * ended exactly once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Template.h"
#include "projectiles/Movebullets.h"
#include "support/Level.h"

namespace sw::test {
namespace {

// Effects stay put (no timed removal), so each spawn can be read back afterwards.
struct Effects {
  std::vector<ObjectRef> spawned;
  Template Make() {
    // The template keeps a pointer to this Effects, so the object must stay in place while bullets
    // can still spawn from it.
    return Template([this](World& w) {
      ObjectRef o = w.Create("Spark");
      spawned.push_back(o);
      return o;
    });
  }
};

// The defaults give a player's bullet that flies straight up, silent and unable to hit anything. A
// test turns on just what it needs.
struct BulletDef {
  bool playerbullet = true;
  bool enemybullet = false;
  float speed = 10;
  float rotate = 90;
  bool withAudio = false;
  bool withCollider = false;
};

ObjectRef MakeBullet(World& w, Effects& fx, const BulletDef& d, Vec3 at) {
  ObjectRef o = w.Create("Bullet");
  // With both flags set the bullet carries the player's tag; what it may hit is left to the two
  // flags set below.
  o->SetTag(d.playerbullet ? vocab::tag::Playerbullet1 : vocab::tag::Enemybullet1);
  o->transform.SetPosition(at);
  if (d.withAudio) o->Add<AudioSource>("shot");
  if (d.withCollider) o->Add<CircleCollider>(0.1f);
  Movebullets& b = o->Add<Movebullets>();
  b.Playerbullet = d.playerbullet;
  b.Enemybullet = d.enemybullet;
  b.Speed = d.speed;
  b.Rotate = d.rotate;
  b.Fire = fx.Make();
  return o;
}

ObjectRef MakeTarget(World& w, std::string_view tag, Vec3 at) {
  return AddTagged(w, "Target", tag, at);
}

TEST(Movebullets, FliesAtSpeedAndIsRemovedWithItsEffectPastEachEdge) {
  // Speed 10 is 1/6 unit a frame; each start is 44.7 frames from its edge, so the bullet is
  // still inside after 44 frames and crosses in frame 45.
  struct Case {
    const char* edge;
    float rotate;
    Vec3 start;
    Vec2 direction;
  };
  // 44.7 frames cover 7.45 units, which puts the edges at y = 7.5, y = -11, x = 5.5 and x = -5.5.
  // Each start lies between two frame positions, so rounding cannot move the crossing to another
  // frame.
  const Case cases[] = {
      {"top", 90, {0, 0.05f, 0}, {0, 1}},
      {"bottom", -90, {0, -3.55f, 0}, {0, -1}},
      {"right", 0, {-1.95f, 0, 0}, {1, 0}},
      {"left", 180, {1.95f, 0, 0}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    LevelHarness h;
    Effects fx;
    ObjectRef bullet =
        h.Build([&](World& w) { return MakeBullet(w, fx, {.rotate = c.rotate}, c.start); });

    h.Step(30);
    ASSERT_TRUE(bullet);
    EXPECT_FLOAT_EQ(bullet->transform.Rotation(), c.rotate);
    const Vec3 flown = bullet->transform.Position() - c.start;
    // 30 frames at 1/6 unit make 5 units, so the starting frame already moves the bullet.
    EXPECT_NEAR(flown.x, c.direction.x * 5, 1e-3);
    EXPECT_NEAR(flown.y, c.direction.y * 5, 1e-3);
    ASSERT_EQ(fx.spawned.size(), 1u);  // the muzzle flash, where the bullet started
    EXPECT_NEAR(fx.spawned[0]->transform.Position().x, c.start.x, 1e-5);
    EXPECT_NEAR(fx.spawned[0]->transform.Position().y, c.start.y, 1e-5);

    // Frame 44 is the last one inside: still the flash alone and no second effect.
    h.Step(14);
    ASSERT_TRUE(bullet);
    EXPECT_EQ(fx.spawned.size(), 1u);

    h.Step();
    EXPECT_FALSE(bullet);
    ASSERT_EQ(fx.spawned.size(), 2u);
    const Vec3 end = fx.spawned[1]->transform.Position() - c.start;
    // The effect appears where the bullet got to, 7.5 units from its start, and is not pulled back
    // to the edge at 7.45.
    EXPECT_NEAR(Dot(end.xy(), c.direction), 45 / 6.0f, 1e-3);
    // The effect does not take over the rotation of the bullet.
    EXPECT_FLOAT_EQ(fx.spawned[1]->transform.Rotation(), 0);
  }
}

TEST(Movebullets, BurstsOnlyOnTheVictimsItsFlagsName) {
  struct Case {
    const char* name;
    bool playerbullet, enemybullet;
    std::string_view victim;
    bool bursts;
  };
  // With both flags set the bullet hits either side. Tags are compared exactly, so "enemy" in
  // lower case is no victim.
  const Case cases[] = {
      {"player bullet on an enemy", true, false, vocab::tag::Enemy, true},
      {"player bullet through the ship", true, false, vocab::tag::Player, false},
      {"enemy bullet on the ship", false, true, vocab::tag::Player, true},
      {"enemy bullet through an enemy", false, true, vocab::tag::Enemy, false},
      {"both flags on an enemy", true, true, vocab::tag::Enemy, true},
      {"both flags on the ship", true, true, vocab::tag::Player, true},
      {"player bullet through another bullet", true, false, vocab::tag::Enemybullet1, false},
      {"tag differing in case", true, false, "enemy", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelHarness h;
    Effects fx;
    const Vec3 at{1, 2, 0};
    // Speed 0 on the same spot as the victim leaves the contact to depend on the flags and the tag
    // only.
    ObjectRef bullet = h.Build([&](World& w) {
      MakeTarget(w, c.victim, at);
      return MakeBullet(w, fx,
                        {.playerbullet = c.playerbullet,
                         .enemybullet = c.enemybullet,
                         .speed = 0,
                         .withCollider = true},
                        at);
    });
    h.Step(3);
    EXPECT_EQ(!bullet, c.bursts);
    // The impact sound comes from a source that belongs to the level, so it can be counted after
    // the bullet is gone.
    EXPECT_EQ(h.Audio(vocab::name::Collisionaudio).PlayCount(), c.bursts ? 1 : 0);
    // The muzzle flash is there in either case, so a bullet that passes through leaves one effect
    // and a burst makes it two.
    ASSERT_EQ(fx.spawned.size(), c.bursts ? 2u : 1u);
    if (c.bursts) {
      EXPECT_FLOAT_EQ(fx.spawned[1]->transform.Position().x, at.x);
      EXPECT_FLOAT_EQ(fx.spawned[1]->transform.Position().y, at.y);
    }
  }
}

TEST(Movebullets, BurstsOnceWhateverItMeetsInOneStep) {
  struct Case {
    const char* name;
    bool playerbullet, enemybullet;
    std::vector<std::string_view> victims;  // all overlapping the bullet
  };
  const Case cases[] = {
      {"player bullet on two enemies", true, false, {vocab::tag::Enemy, vocab::tag::Enemy}},
      {"enemy bullet on two ships", false, true, {vocab::tag::Player, vocab::tag::Player}},
      {"both flags on an enemy and the ship", true, true, {vocab::tag::Enemy, vocab::tag::Player}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelHarness h;
    Effects fx;
    const Vec3 at{1, 2, 0};
    ObjectRef bullet = h.Build([&](World& w) {
      // All targets overlap the bullet from the start, so their contacts fall in one step, and the
      // second must add neither an effect nor a sound.
      for (std::string_view tag : c.victims) MakeTarget(w, tag, at);
      return MakeBullet(w, fx,
                        {.playerbullet = c.playerbullet,
                         .enemybullet = c.enemybullet,
                         .speed = 0,
                         .withCollider = true},
                        at);
    });
    h.Step(3);
    EXPECT_FALSE(bullet);
    EXPECT_EQ(fx.spawned.size(), 2u) << "the muzzle flash and one burst";
    EXPECT_EQ(h.Audio(vocab::name::Collisionaudio).PlayCount(), 1);
  }

  // Past the top edge in the frame it reaches an enemy: the edge's effect is its only one.
  LevelHarness h;
  Effects fx;
  ObjectRef bullet = h.Build([&](World& w) {
    MakeTarget(w, vocab::tag::Enemy, {0, 7.5f, 0});
    // One frame takes the bullet from 7.4 to about 7.57, past the edge at 7.5, while it also
    // overlaps the enemy. Both reasons to end come together, yet only one effect may follow.
    return MakeBullet(w, fx, {.withCollider = true}, {0, 7.4f, 0});
  });
  h.Step();
  EXPECT_FALSE(bullet);
  EXPECT_EQ(fx.spawned.size(), 2u) << "the muzzle flash and one effect";
}

TEST(Movebullets, SoundSwitchSilencesShotAndImpactButNotTheEffects) {
  struct Case {
    int sound;
    int plays;
  };
  // A switch value of 0 means sound on, so one play is expected there and none at 1.
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.sound);
    LevelHarness h;
    h.manage->Sound = c.sound;
    Effects fx;
    ObjectRef bullet = h.Build([&](World& w) {
      MakeTarget(w, vocab::tag::Enemy, {0, 1.5f, 0});  // reached in frame 6
      return MakeBullet(w, fx, {.withAudio = true, .withCollider = true}, {});
    });
    h.Step();
    // Read after the first frame, while the bullet and its own audio source still exist.
    EXPECT_EQ(bullet->Get<AudioSource>()->PlayCount(), c.plays);
    // These steps bring the count to 11 frames, well past the contact in frame 6.
    h.Step(10);
    EXPECT_FALSE(bullet);
    EXPECT_EQ(h.Audio(vocab::name::Collisionaudio).PlayCount(), c.plays);
    EXPECT_EQ(fx.spawned.size(), 2u);
  }
}

}  // namespace
}  // namespace sw::test
