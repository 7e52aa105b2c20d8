/*
 * Steps Enemy2 through a small level frame by frame and checks its shot timing, damage, hit flash,
 * death and exit at the bottom edge. The fixture builds armed enemies whose templates leave
 * evidence behind: shots are found by tag, explosions are counted as they are made. Damage arrives
 * in two ways, either by calling the contact handler directly, for exact hit counts, or through
 * real colliders and a step, for what happens within one frame. Firing involves a random roll, so
 * timing is checked against ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "enemies/Enemy2.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/Ui.h"
#include "support/Level.h"

namespace sw::test {
namespace {

// The flash shows in the alpha alone: 10 while hit, 1 at rest.
constexpr Color kFlash{1, 1, 1, 10};
constexpr Color kOpaque{1, 1, 1, 1};

struct Stats {
  float shottime = 2;
  std::int32_t life = 3;
  std::int32_t score = 10;
};

// A level whose second enemies fire tagged shots from a muzzle at (0.5, -0.8) off their centre
// and count their explosions.
class Enemy2Level : public LevelHarness {
 public:
  ObjectRef Add(Vec3 at, Stats s = {}) {
    return Build([&](World& w) { return Make(w, at, s); });
  }

  // Separate from Add so that a test can make several objects in one Build and have them meet in
  // the same step.
  ObjectRef Make(World& w, Vec3 at, Stats s) {
    ObjectRef e = w.Create("Enemy2");
    e->SetTag(vocab::tag::Enemy);
    e->transform.SetPosition(at);
    e->Add<SpriteRenderer>("enemy2", Vec2{1, 1});
    e->Add<BoxCollider>(Vec2{1, 1});
    ObjectRef muzzle = w.Create("Muzzle");
    muzzle->transform.SetParent(e, false);
    muzzle->transform.SetLocalPosition({0.5f, -0.8f, 2});  // its z is not the shot's
    Enemy2& enemy = e->Add<Enemy2>();
    enemy.Bullet = Template([](World& made) {
      ObjectRef shot = made.Create("Shot");
      shot->SetTag(vocab::tag::Enemybullet1);
      return shot;
    });
    enemy.target = muzzle;
    enemy.Life = s.life;
    // Counting inside the template records each explosion when it is made. The lambda holds
    // `this`, so the level must outlive its enemies.
    enemy.Fire = Template([this](World& made) {
      ++fires;
      return made.Create("Explosion");
    });
    enemy.Score = s.score;
    enemy.Shottime = s.shottime;
    return e;
  }

  std::vector<ObjectRef> Shots() const { return world.FindAllWithTag(vocab::tag::Enemybullet1); }
  // Calls the handler without physics: no collider has to touch, no frame passes, and one call is
  // exactly one hit.
  static void Hit(const ObjectRef& enemy, std::string_view tag) {
    Contact contact;
    contact.tag = Tag::Of(tag);
    enemy->Get<Enemy2>()->ContactBegin(contact);
  }
  static Color Tint(const ObjectRef& enemy) { return enemy->Get<SpriteRenderer>()->color; }

  int fires = 0;
};

TEST(Enemy2, FiresAboutEveryShottimeAndAFailedRollCostsOneFrame) {
  Enemy2Level h;
  h.Add({0, 0, 3}, {.shottime = 2});
  std::vector<int> shotFrames;
  for (int frame = 1; frame <= 20 * 60; ++frame) {
    h.Step();
    const std::size_t shots = h.Shots().size();
    if (shots > shotFrames.size()) {
      // The shots are bare objects that stay in the world, so the count only grows and a rise
      // marks the frame of firing.
      ASSERT_EQ(shots, shotFrames.size() + 1) << "frame " << frame;
      shotFrames.push_back(frame);
    }
  }
  ASSERT_GE(shotFrames.size(), 8u);
  EXPECT_EQ(h.Shots()[0]->transform.Position(), (Vec3{0.5f, -0.8f, 3}));

  // 2 s are 120 frames; each failed roll adds one frame, never a whole interval.
  EXPECT_GE(shotFrames[0], 120);
  int longest = 0;
  for (std::size_t i = 1; i < shotFrames.size(); ++i) {
    const int gap = shotFrames[i] - shotFrames[i - 1];
    EXPECT_GE(gap, 120) << "shot " << i;
    EXPECT_LE(gap, 120 + 15) << "shot " << i;
    longest = std::max(longest, gap);
  }
  // A gap of 121 could still be float rounding in the timer; a longer one needs a failed roll.
  EXPECT_GT(longest, 121) << "no roll ever failed";
}

// The timer gains 1.5 s of its 2 s below the limit, then spends 3 s above it. A timer that ran on
// up there would fire at once on return, and one that was reset would need 120 frames instead of
// about 30.
TEST(Enemy2, AboveTheFiringHeightItHoldsItsShotTimer) {
  Enemy2Level h;
  ObjectRef e = h.Add({0, 7, 0}, {.shottime = 2});
  h.StepSeconds(1.5);
  e->transform.SetPosition({0, 7.6f, 0});
  h.StepSeconds(3);
  EXPECT_TRUE(h.Shots().empty());

  // Back down (at exactly 7.5 it counts as inside) it needs the half second it still lacked.
  e->transform.SetPosition({0, 7.5f, 0});
  int frames = 0;
  while (h.Shots().empty() && frames < 300) {
    h.Step();
    ++frames;
  }
  EXPECT_GE(frames, 29);
  EXPECT_LE(frames, 30 + 15);
}

TEST(Enemy2, DamageByTagUntilDeath) {
  struct Case {
    std::string_view tag;
    int hitsToDie;  // 0: never hurts
  };
  // With a life of 4, a bullet takes 1 and a rocket needs two hits, while the player kills at
  // once. The lower-case tag shows that case matters.
  for (const Case c : {Case{vocab::tag::Player, 1}, Case{vocab::tag::Playerrocket, 2},
                       Case{vocab::tag::Playerbullet1, 4}, Case{"playerbullet1", 0},
                       Case{vocab::tag::Enemybullet1, 0}}) {
    SCOPED_TRACE(c.tag);
    Enemy2Level h;
    ObjectRef e = h.Add({0, 0, 0}, {.shottime = 100, .life = 4, .score = 25});
    h.Step();
    int hits = 0;
    // A lethal hit marks the enemy as removing at once, but the object lasts until the next step,
    // so its tint can still be read after it. The limit of 8 ends the loop for tags that never
    // hurt.
    while (!e->Removing() && hits < 8) {
      Enemy2Level::Hit(e, c.tag);
      ++hits;
      EXPECT_EQ(Enemy2Level::Tint(e), c.hitsToDie ? kFlash : kOpaque);
    }
    if (c.hitsToDie) {
      EXPECT_EQ(hits, c.hitsToDie);
      EXPECT_EQ(h.fires, 1);
      EXPECT_EQ(h.manage->Score, 25);
      EXPECT_EQ(h.world.Find("Score")->Get<Text>()->text, "SCORE : 25");
      h.Step();
      EXPECT_FALSE(e);
    } else {
      EXPECT_FALSE(e->Removing());
      EXPECT_EQ(h.fires, 0);
      EXPECT_EQ(h.manage->Score, 0);
    }
  }
}

TEST(Enemy2, HitFlashIsUndoneAfterAFewFrames) {
  Enemy2Level h;
  ObjectRef e = h.Add({0, 0, 0}, {.shottime = 100, .life = 5});
  h.Step();
  Enemy2Level::Hit(e, vocab::tag::Playerbullet1);
  h.StepSeconds(0.1);
  EXPECT_EQ(Enemy2Level::Tint(e), kFlash);
  h.StepSeconds(0.1);
  EXPECT_EQ(Enemy2Level::Tint(e), kOpaque);
}

TEST(Enemy2, TwoLethalContactsInOneStepDieAndScoreOnce) {
  Enemy2Level h;
  ObjectRef e = h.Build([&](World& w) {
    // Both bullets overlap the enemy's unit box from the start: one spans y 0 to 0.2, the other
    // -0.2 to 0.
    for (const float dy : {0.1f, -0.1f})
      AddTagged(w, "Player bullet", vocab::tag::Playerbullet1, {0, dy, 0}, {0.2f, 0.2f});
    return h.Make(w, {0, 0, 0}, {.life = 1, .score = 10});
  });
  h.Step();
  EXPECT_FALSE(e);
  EXPECT_EQ(h.fires, 1);
  EXPECT_EQ(h.manage->Score, 10);
  EXPECT_EQ(h.world.Find("Score")->Get<Text>()->text, "SCORE : 10");
}

TEST(Enemy2, AtTheBottomEdgeItGoesWithoutPointsButMayStillFire) {
  Enemy2Level h;
  std::vector<ObjectRef> low;
  ObjectRef above = h.Build([&](World& w) {
    // Ready to fire at once: each of them rolls in its last frame.
    for (int i = 0; i < 10; ++i) low.push_back(h.Make(w, {i - 5.0f, -11.5f, 0}, {.shottime = 0}));
    // Far past the edge, to show that the limit is a threshold and not a band around -11.5.
    low.push_back(h.Make(w, {0, -30, 0}, {.shottime = 0}));
    return h.Make(w, {0, -11.4f, 0}, {.shottime = 100});
  });
  h.Step();
  for (const ObjectRef& e : low) EXPECT_FALSE(e);
  EXPECT_TRUE(above);
  // One enemy may fail its roll, so the test asks for a shot from the group and not from each.
  EXPECT_FALSE(h.Shots().empty());
  EXPECT_EQ(h.fires, 0);
  EXPECT_EQ(h.manage->Score, 0);
}

}  // namespace
}  // namespace sw::test
