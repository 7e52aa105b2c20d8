/*
 * Follows MoveEnemy1 from point to point and out through an exit, then checks its firing and
 * damage. The fixture's constructor lays out 24 named points before any enemy exists, and the
 * enemy rides one by becoming its child, so the name of its parent tells which part of the path it
 * is in. The points stand still unless a test moves them, which makes any movement of a riding
 * enemy meaningful. The exits are points 21 to 24, and free flight starts after about 15.7 s.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "enemies/MoveEnemy1.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/Ui.h"
#include "support/Level.h"

namespace sw::test {
namespace {

constexpr float kDt = World::kFrameSeconds;

// Points 1 to 20 spread over the upper field, each at a place of its own; 21 to 24 below it.
Vec3 PointAt(int n) {
  // Spreads the exits evenly about the centre: 21 is at x -4.5 and 24 at 4.5.
  if (n > 20) return {(n - 22.5f) * 3, -14, 0};
  // Integer division picks the row and the remainder the column. Point 7 is at x 2 * 2 - 4 = 0 and
  // y 8 - 1 * 2 = 6.
  return {(n % 5) * 2.0f - 4, 8 - (n / 5) * 2.0f, 0};
}

struct PathStats {
  std::int32_t direction = 0;
  std::int32_t life = 3;
  std::int32_t score = 20;
};

// A level with the 24 points standing still, and path enemies that fire tagged shots from a
// muzzle below their centre and count their explosions.
class PathLevel : public LevelHarness {
 public:
  // The enemies look for these points by name, so they have to be in the world first. The table of
  // names starts at 0, hence n - 1.
  PathLevel() {
    Build([](World& w) {
      for (int n = 1; n <= 24; ++n)
        w.Create(std::string(vocab::name::Targetposition[static_cast<std::size_t>(n - 1)]))
            ->transform.SetPosition(PointAt(n));
      return ObjectRef();
    });
  }

  ObjectRef Add(Vec3 at, PathStats s = {}) {
    return Build([&](World& w) { return Make(w, at, s); });
  }

  // Takes the world so that an enemy can share one Build with the bullets that are to hit it.
  ObjectRef Make(World& w, Vec3 at, PathStats s) {
    ObjectRef e = w.Create("Path enemy");
    e->SetTag(vocab::tag::Enemy);
    e->transform.SetPosition(at);
    e->Add<SpriteRenderer>("enemy", Vec2{1, 1});
    e->Add<BoxCollider>(Vec2{1, 1});
    ObjectRef muzzle = w.Create("Muzzle");
    muzzle->transform.SetParent(e, false);
    muzzle->transform.SetLocalPosition({0, -0.6f, 0});
    MoveEnemy1& m = e->Add<MoveEnemy1>();
    m.Bullet = Template([](World& made) {
      ObjectRef shot = made.Create("Shot");
      shot->SetTag(vocab::tag::Enemybullet1);
      return shot;
    });
    m.target = muzzle;
    m.Life = s.life;
    m.Score = s.score;
    m.direction = s.direction;
    m.Fire = Template([this](World& made) {
      ++fires;
      return made.Create("Explosion");
    });
    return e;
  }

  ObjectRef Point(int n) const {
    return world.Find(vocab::name::Targetposition[static_cast<std::size_t>(n - 1)]);
  }
  int Shots() const { return CountNamed("Shot"); }
  // Goes straight to the contact handler, so a hit needs neither colliders nor a frame.
  static void Hit(const ObjectRef& enemy, std::string_view tag) {
    Contact contact;
    contact.tag = Tag::Of(tag);
    enemy->Get<MoveEnemy1>()->ContactBegin(contact);
  }

  int fires = 0;
};

// The name of the point the enemy rides, or "" in free flight.
std::string Riding(const ObjectRef& enemy) {
  const ObjectRef parent = enemy->transform.Parent();
  return parent ? parent->Name() : "";
}

TEST(MoveEnemy1, EachSideRidesItsScheduleThenLeavesForAnExit) {
  struct Case {
    float x;
    std::array<std::string_view, 3> points;
  };
  // The side of the centre line the enemy starts on picks its schedule: negative x the first row,
  // positive x the second.
  for (const Case& c : {Case{-6, {"Targetposition11", "Targetposition2", "Targetposition10"}},
                        Case{6, {"Targetposition15", "Targetposition4", "Targetposition6"}}}) {
    SCOPED_TRACE(c.x);
    PathLevel h;
    ObjectRef e = h.Add({c.x, -2, 0});
    // Each change of point, by the frame it shows in (counted from the enemy's first frame).
    std::vector<std::pair<int, std::string>> changes;
    float drift = 0;  // while riding
    for (int frame = 1; frame <= 16 * 60; ++frame) {
      h.Step();
      const std::string now = Riding(e);
      // Records a name only when it differs from the last, so the list holds the order of the
      // points and the frame in which each began. The empty name at the end is free flight.
      if (changes.empty() || changes.back().second != now) changes.emplace_back(frame, now);
      if (!now.empty()) drift = std::max(drift, Length(e->transform.Position().xy() - Vec2{c.x, -2}));
    }
    ASSERT_EQ(changes.size(), 4u);
    // A new point takes effect in the frame after the schedule names it.
    const int expected[] = {1, 271, 523, 943};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(changes[i].first, expected[i], 1) << "change " << i;
      EXPECT_EQ(changes[i].second, i < 3 ? c.points[i] : "") << "change " << i;
    }
    // Once it flies free, `direction` holds the exit it chose, 6 to 9 for points 21 to 24.
    const std::int32_t exit = e->Get<MoveEnemy1>()->direction;
    EXPECT_GE(exit, 6);
    EXPECT_LE(exit, 9);
    EXPECT_EQ(drift, 0) << "still points hold it still";
  }
}

TEST(MoveEnemy1, OnTheCentreLineItKeepsItsTemplatePointForGood) {
  PathLevel h;
  // At x 0 it belongs to neither side, so no schedule replaces its direction. Thirty seconds is
  // well past the time at which a scheduled enemy would have left.
  ObjectRef e = h.Add({0, 3, 0}, {.direction = 2});
  h.StepSeconds(30);
  ASSERT_TRUE(e);
  EXPECT_EQ(Riding(e), "Targetposition10");
  EXPECT_EQ(e->Get<MoveEnemy1>()->direction, 2);
  EXPECT_EQ(e->transform.Position(), (Vec3{0, 3, 0}));
}

TEST(MoveEnemy1, RidesATurningPointUprightAndChangesPointWithoutAJump) {
  PathLevel h;
  ObjectRef first = h.Point(11);
  first->transform.SetPosition({0, 2, 0});
  ObjectRef e = h.Add({-2, 2, 0});  // two units left of its first point
  h.Step();
  ASSERT_EQ(Riding(e), "Targetposition11");

  // A quarter turn of the point swings its rider to below it.
  h.StepSeconds(1);
  // The rider hangs at (-2, 0) from the point. Turned by 90 degrees that becomes (0, -2), so with
  // the point at (0, 2) the enemy ends at the origin.
  first->transform.SetRotation(90);
  h.Step();
  EXPECT_NEAR(e->transform.Position().x, 0, 1e-4);
  EXPECT_NEAR(e->transform.Position().y, 0, 1e-4);
  EXPECT_FLOAT_EQ(e->transform.Rotation(), 0) << "the ship stays upright";

  // Carried by a moving point up to the change, then held by the next one where it was.
  Vec3 before = e->transform.Position();
  float largest = 0;
  // The frame limit only keeps the loop from running for ever if the change never comes. The next
  // point is at (0, 8), so snapping onto it would show as a step far larger than 0.05.
  for (int frame = 0; frame < 60 * 60 && Riding(e) == "Targetposition11"; ++frame) {
    first->transform.Translate({0.05f, 0, 0});
    before = e->transform.Position();
    h.Step();
    largest = std::max(largest, Length((e->transform.Position() - before).xy()));
  }
  EXPECT_EQ(Riding(e), "Targetposition2");
  EXPECT_LE(largest, 0.05f + 1e-4f) << "no jump at the change";
  const Vec3 held = e->transform.Position();
  h.StepSeconds(1);
  EXPECT_NEAR(Length((e->transform.Position() - held).xy()), 0, 1e-4);
}

TEST(MoveEnemy1, InFreeFlightTheDistanceToTheExitHalvesAboutEvery1_4Seconds) {
  PathLevel h;
  ObjectRef e = h.Add({-3, 5, 0});
  // Brings it just past the last point of its schedule; the two extra frames let free flight take
  // effect.
  h.StepSeconds(15.7);
  h.Step(2);
  ASSERT_EQ(Riding(e), "");
  const MoveEnemy1& m = *e->Get<MoveEnemy1>();
  const Vec3 exit = PointAt(21 + (m.direction - 6));
  auto remaining = [&] { return Length((exit - e->transform.Position()).xy()); };

  const float start = remaining();
  float last = start;
  for (int frame = 0; frame < 84; ++frame) {
    h.Step();
    // Each frame closes the same share of the way that is left, 0.5 / 60, so the distance shrinks
    // by a factor of about 0.9917. Over 84 frames, 1.4 s, that comes to about 0.495 of the start.
    EXPECT_NEAR(remaining() / last, 1 - 0.5f * kDt, 1e-4);
    last = remaining();
  }
  EXPECT_NEAR(remaining() / start, 0.5f, 0.01f);

  // The exits lie below the bottom edge: it is gone before it gets there.
  h.StepSeconds(10);
  EXPECT_FALSE(e);
  EXPECT_EQ(h.fires, 0);
  EXPECT_EQ(h.manage->Score, 0);
}

TEST(MoveEnemy1, FiresEvery2_5SecondsBelowTheFiringHeightRetryingAFailedRoll) {
  struct Case {
    float y;
    bool fires;
  };
  // All start at x 0, where the enemy keeps still, so its height stays on one side of the limit
  // for the whole run. 7.5 itself still fires.
  for (const Case c : {Case{7.5f, true}, Case{-5, true}, Case{7.6f, false}}) {
    SCOPED_TRACE(c.y);
    PathLevel h;
    h.Add({0, c.y, 2});
    std::vector<int> shotFrames;
    for (int frame = 1; frame <= 30 * 60; ++frame) {
      h.Step();
      if (h.Shots() > static_cast<int>(shotFrames.size())) shotFrames.push_back(frame);
    }
    if (!c.fires) {
      EXPECT_TRUE(shotFrames.empty());
      continue;
    }
    // 1800 frames hold at most 12 turns of 150. Even with the longest gap allowed below, 165
    // frames, ten shots fit.
    ASSERT_GE(shotFrames.size(), 10u);
    const Vec3 shot = h.Named("Shot")[0]->transform.Position();
    EXPECT_NEAR(shot.x, 0, 1e-5);
    EXPECT_NEAR(shot.y, c.y - 0.6f, 1e-5) << "from the muzzle";
    EXPECT_EQ(shot.z, 2) << "at its own depth";
    EXPECT_GE(shotFrames[0], 150);
    int longest = 0;
    for (std::size_t i = 1; i < shotFrames.size(); ++i) {
      const int gap = shotFrames[i] - shotFrames[i - 1];
      EXPECT_GE(gap, 150) << "shot " << i;
      EXPECT_LE(gap, 150 + 15) << "shot " << i;
      longest = std::max(longest, gap);
    }
    EXPECT_GT(longest, 151) << "no roll ever failed";
  }
}

TEST(MoveEnemy1, DamageByTagAndOneDeathForTwoLethalHitsInOneStep) {
  struct Case {
    std::string_view tag;
    int hitsToDie;  // 0: never hurts
  };
  for (const Case c : {Case{vocab::tag::Player, 1}, Case{vocab::tag::Playerrocket, 2},
                       Case{vocab::tag::Playerbullet1, 4}, Case{vocab::tag::Enemybullet1, 0}}) {
    SCOPED_TRACE(c.tag);
    PathLevel h;
    ObjectRef e = h.Add({0, 0, 0}, {.life = 4, .score = 25});
    h.Step();
    int hits = 0;
    // The enemy stays readable until the next step even after a lethal hit, so the flash is
    // checked on that hit too. Tags that do no harm stop at 8.
    while (!e->Removing() && hits < 8) {
      PathLevel::Hit(e, c.tag);
      ++hits;
      EXPECT_FLOAT_EQ(e->Get<SpriteRenderer>()->color.a, c.hitsToDie ? 10 : 1);
    }
    EXPECT_EQ(h.fires, c.hitsToDie ? 1 : 0);
    EXPECT_EQ(h.manage->Score, c.hitsToDie ? 25 : 0);
    EXPECT_EQ(hits, c.hitsToDie ? c.hitsToDie : 8);
  }

  PathLevel h;
  // The second half uses real contacts: both bullets overlap the enemy from the start, and its
  // still point holds it between them.
  ObjectRef e = h.Build([&](World& w) {
    for (const float dy : {0.1f, -0.1f})
      AddTagged(w, "Player bullet", vocab::tag::Playerbullet1, {-3, 4 + dy, 0}, {0.2f, 0.2f});
    return h.Make(w, {-3, 4, 0}, {.life = 1, .score = 20});
  });
  h.Step(2);
  EXPECT_FALSE(e);
  EXPECT_EQ(h.fires, 1);
  EXPECT_EQ(h.manage->Score, 20);
  EXPECT_EQ(h.world.Find("Score")->Get<Text>()->text, "SCORE : 20");
}

}  // namespace
}  // namespace sw::test
