/*
 * Checks that a star shell climbs from its muzzle and bursts into one effect and five bullets,
 * either on meeting an enemy or a quarter second after launch. MakeStar gives the shell templates
 * that log what they spawn into a Burst, and ExpectFiveBulletsAt then checks the number, order and
 * place of the release. The shell is destroyed by its burst, so tests read its last position one
 * frame earlier and add a single step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Template.h"
#include "projectiles/Starbullet.h"
#include "support/Level.h"

namespace sw::test {
namespace {

constexpr Vec3 kMuzzle{0.5f, -6, 0};

// Records what the star releases: the burst effect and its bullets, by slot.
struct Burst {
  // The order and bullets lists grow together: entry n of each belongs to the same spawn.
  std::vector<ObjectRef> effects;
  std::vector<int> order;
  std::vector<ObjectRef> bullets;
};

ObjectRef MakeStar(World& w, Burst& burst, bool withCollider) {
  ObjectRef o = w.Create("Star shell");
  o->transform.SetPosition(kMuzzle);
  o->Add<AudioSource>("star");
  if (withCollider) o->Add<CircleCollider>(0.2f);
  Starbullet& s = o->Add<Starbullet>();
  s.Speed = 8;
  s.Fire = Template([&burst](World& world) {
    ObjectRef e = world.Create("Star burst");
    burst.effects.push_back(e);
    return e;
  });
  for (int i = 0; i < 5; ++i) {
    // The slot number is captured by value, so each template reports its own slot, while the burst
    // is shared by reference and must outlive the star.
    s.Bullet[i] = Template([&burst, i](World& world) {
      ObjectRef b = world.Create("Star bullet " + std::to_string(i));
      burst.order.push_back(i);
      burst.bullets.push_back(b);
      return b;
    });
  }
  return o;
}

ObjectRef MakeTarget(World& w, std::string_view tag, Vec3 at) {
  return AddTagged(w, "Target", tag, at);
}

void ExpectFiveBulletsAt(const Burst& burst, Vec3 at) {
  // A failed assertion leaves only this function, so callers wrap it to stop as well. It also
  // guards the use of the first effect below.
  ASSERT_EQ(burst.effects.size(), 1u);
  EXPECT_EQ(burst.order, (std::vector<int>{0, 1, 2, 3, 4}));
  std::vector<ObjectRef> all = burst.bullets;
  all.push_back(burst.effects[0]);
  for (const ObjectRef& o : all) {
    EXPECT_FLOAT_EQ(o->transform.Position().x, at.x);
    EXPECT_FLOAT_EQ(o->transform.Position().y, at.y);
    EXPECT_FLOAT_EQ(o->transform.Rotation(), 0);
  }
}

TEST(Starbullet, MeetingNothingBurstsAQuarterSecondAfterLaunchTwoUnitsUp) {
  LevelHarness h;
  Burst burst;
  ObjectRef star = h.Build([&](World& w) { return MakeStar(w, burst, false); });
  // 15 frames are exactly 0.25 seconds, yet the star is still there; it goes in frame 16, after 16
  // × 8 / 60, about 2.13 units.
  h.Step(15);
  ASSERT_TRUE(star);
  EXPECT_TRUE(burst.bullets.empty());
  const Vec3 last = star->transform.Position();
  h.Step();
  EXPECT_FALSE(star);
  ASSERT_NO_FATAL_FAILURE(ExpectFiveBulletsAt(burst, last + Vec3{0, 8 / 60.0f, 0}));
  // Launch and burst fall on frames, so the climb is 2 units give or take one frame's step.
  EXPECT_NEAR(burst.effects[0]->transform.Position().y - kMuzzle.y, 2, 8 / 60.0f + 1e-4f);
  EXPECT_FLOAT_EQ(burst.effects[0]->transform.Position().x, kMuzzle.x);
}

TEST(Starbullet, BurstsAtOnceOnAnEnemyAndIgnoresAnythingElse) {
  struct Case {
    const char* name;
    std::vector<std::string_view> targets;  // all overlapping the muzzle
    // Counted from launch as 1. A target that is ignored leaves the burst to the timer in frame
    // 16.
    int burstFrame;
  };
  const Case cases[] = {
      {"an enemy", {vocab::tag::Enemy}, 1},
      {"two enemies at once", {vocab::tag::Enemy, vocab::tag::Enemy}, 1},
      {"the ship", {vocab::tag::Player}, 16},
      {"a bonus item", {vocab::tag::Star}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelHarness h;
    Burst burst;
    ObjectRef star = h.Build([&](World& w) {
      for (std::string_view tag : c.targets) MakeTarget(w, tag, kMuzzle);
      return MakeStar(w, burst, true);
    });
    // For an enemy this is zero steps, so the last position is the muzzle itself and the burst
    // comes one step above it.
    h.Step(c.burstFrame - 1);
    ASSERT_TRUE(star);
    const Vec3 last = star->transform.Position();
    h.Step();
    EXPECT_FALSE(star);
    ASSERT_NO_FATAL_FAILURE(ExpectFiveBulletsAt(burst, last + Vec3{0, 8 / 60.0f, 0}));
    // Half a second more gives a second enemy, or the timer that was still running, the chance to
    // release more bullets; the count must stay at five.
    h.Step(30);
    EXPECT_EQ(burst.bullets.size(), 5u);
  }
}

TEST(Starbullet, SoundSwitchSilencesTheLaunchButNotTheBurst) {
  struct Case {
    int sound;
    int plays;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.sound);
    LevelHarness h;
    h.manage->Sound = c.sound;
    Burst burst;
    ObjectRef star = h.Build([&](World& w) { return MakeStar(w, burst, false); });
    h.Step();
    EXPECT_EQ(star->Get<AudioSource>()->PlayCount(), c.plays);
    // With the first step this makes 31 frames, well past the burst in frame 16, so the effect and
    // bullets must exist whether or not the launch was heard.
    h.StepSeconds(0.5);
    EXPECT_EQ(burst.effects.size(), 1u);
    EXPECT_EQ(burst.bullets.size(), 5u);
  }
}

}  // namespace
}  // namespace sw::test
