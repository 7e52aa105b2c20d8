/*
 * Runs one Enemy inside a formation of one and checks its firing patterns, damage, flash and the
 * report it makes when it goes. EnemyWorld gives every template a named object, so a test learns
 * what happened by counting names: shots, "Boom" for an explosion, "Next wave" for a report that
 * reached the formation. Spawn must come first, since the other helpers read the enemy it makes.
 * Hits go through real colliders and cost one step. Random firing is handled with long waits and
 * loose bounds.
 */
#include <gtest/gtest.h>

#include "enemies/Enemy.h"
#include "flow/Enemybox.h"
#include "flow/Managelevel.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/Ui.h"
#include "prefs/Choices.h"
#include "support/Level.h"

namespace sw::test {
namespace {

// The name is captured by value because the template runs long after this call has returned. The
// objects have no behaviour, so a shot stays where it was fired and its place can be checked
// later.
Template Shot(std::string name) {
  return Template([name](World& w) { return w.Create(name); });
}

// Which shot templates are set. `{}` sets none, which keeps the enemy from firing in the damage
// tests.
struct Patterns {
  bool bullet, bullet2, bullet3, laser;
};

// One enemy, alone in a formation of one under a director, with three muzzles side by side.
class EnemyWorld {
 public:
  // Builds the director, formation, enemy and muzzles together and runs one frame. The returned
  // reference is good only while the enemy lives; `enemy` can be tested after its death.
  Enemy& Spawn(Patterns p, Vec3 at = {0, 5, 0}, float shottime = 3, int life = 3) {
    h.Build([&](World& w) {
      ObjectRef d = w.Create(std::string(vocab::name::Managelevel));
      Managelevel& m = d->Add<Managelevel>();
      m.chance = -1;
      // Both filled slots make the same name, so reports can be counted whichever slot is used.
      m.Enemybox = {Template(), Shot("Next wave"), Shot("Next wave")};
      formation = w.Create("Formation");
      Enemybox& box = formation->Add<Enemybox>();
      // With one enemy in the formation, its single report is enough to bring on the next wave.
      box.numberofenemies = 1;
      // Zero speeds keep the formation still, so the enemy's local position is also its place in
      // the world.
      box.Speeddown = 0;
      box.Speed = 0;
      box.PositionX = 100;
      enemy = w.Create("Enemy");
      enemy->SetTag(vocab::tag::Enemy);
      enemy->transform.SetParent(formation, false);
      enemy->transform.SetLocalPosition(at);
      enemy->Add<SpriteRenderer>("enemy", Vec2{1, 1});
      enemy->Add<BoxCollider>(Vec2{1, 1});
      Enemy& e = enemy->Add<Enemy>();
      if (p.bullet) e.Bullet = Shot("Bullet");
      if (p.bullet2) e.Bullet2 = Shot("Bullet2");
      if (p.bullet3) e.Bullet3 = Shot("Bullet3");
      if (p.laser) e.Laser = Shot("Laser");
      e.Fire = Shot("Boom");
      e.Shottime = shottime;
      e.Life = life;
      e.Score = 25;
      e.Mymanage = formation;
      for (int i = 0; i < 3; ++i) {
        ObjectRef m2 = w.Create("muzzle");
        m2->transform.SetParent(enemy, false);
        // The muzzles sit at x -1, 0 and 1 from the enemy, the offsets that MuzzleX repeats.
        m2->transform.SetLocalPosition({static_cast<float>(i) - 1, -0.5f, 0});
        e.targets.push_back(m2);
      }
      return formation;
    });
    h.Step();
    return *enemy->Get<Enemy>();
  }

  float MuzzleX(int i) { return enemy->transform.Position().x + static_cast<float>(i) - 1; }

  // Hits the enemy with things tagged `tag`, all touching it in the same physics step.
  void Hit(std::string_view tag, int count = 1) {
    // The enemy must still be alive here, since its position places the hitters. One Build and one
    // step make `count` contacts fall in the same frame.
    h.Build([&](World& w) {
      for (int i = 0; i < count; ++i)
        AddTagged(w, "hitter", tag, enemy->transform.Position(), {0.2f, 0.2f});
      return ObjectRef();
    });
    h.Step();
    // Cleared away so that the next Hit starts with new contacts and not with leftovers.
    for (const ObjectRef& o : h.Named("hitter")) h.world.Remove(o);
  }

  LevelHarness h;
  ObjectRef formation;
  ObjectRef enemy;
};

TEST(Enemy, FiringPatternsFollowTheSetTemplates) {
  struct Case {
    const char* what;
    Patterns set;
    std::vector<std::pair<const char*, int>> shots;  // template and muzzle, per firing turn
  };
  // The number is the index of the muzzle. "double" names Bullet2 twice because one turn fires two
  // of them from the same muzzle; a row with no shots expects silence.
  const Case cases[] = {
      {"single", {true, false, false, true}, {{"Bullet", 0}}},
      {"twin", {true, true, false, false}, {{"Bullet", 0}, {"Bullet2", 1}}},
      {"triple", {true, true, true, false}, {{"Bullet", 0}, {"Bullet2", 1}, {"Bullet3", 2}}},
      {"double", {false, true, false, false}, {{"Bullet2", 0}, {"Bullet2", 0}}},
      {"laser", {false, false, false, true}, {{"Laser", 0}}},
      {"set, empty, set", {true, false, true, false}, {}},
      {"empty, set, set", {false, true, true, false}, {}},
      {"nothing", {false, false, false, false}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyWorld t;  // each case in a world of its own
    t.Spawn(c.set, {0, 5, 0}, 1);
    t.h.StepSeconds(30);  // thirty firing turns
    // -1 means no count yet. The first template sets it and the others must match, as a turn fires
    // the whole pattern or nothing.
    int turns = -1;
    for (const auto& [name, muzzle] : c.shots) {
      const std::vector<ObjectRef> shots = t.h.Named(name);
      for (const ObjectRef& s : shots)
        EXPECT_NEAR(s->transform.Position().x, t.MuzzleX(muzzle), 1e-4);
      int perTurn = 0;
      // Counts how often the pattern names this template, to turn shots into turns. For "double"
      // this is 2, so 30 shots of Bullet2 mean 15 turns.
      for (const auto& other : c.shots) perTurn += std::string_view(other.first) == name;
      const int fired = static_cast<int>(shots.size()) / perTurn;
      if (turns < 0) turns = fired;
      EXPECT_EQ(fired, turns) << "every template of the pattern fires at each successful turn";
    }
    if (c.shots.empty()) {
      for (const char* name : {"Bullet", "Bullet2", "Bullet3", "Laser"})
        EXPECT_EQ(t.h.CountNamed(name), 0);
    } else {
      EXPECT_GT(turns, 5) << "about half of thirty turns fire";
      EXPECT_LT(turns, 25);
    }
  }
}

TEST(Enemy, ALaserIsCarriedByItsEnemy) {
  EnemyWorld t;
  // With a Shottime of 1 s a turn comes about every 60 frames, which keeps the wait for a
  // successful roll short.
  t.Spawn({false, false, false, true}, {0, 5, 0}, 1);
  // About every other turn fires; the bound is five hundred turns.
  for (int frame = 0; frame < 60 * 500 && t.h.CountNamed("Laser") == 0; ++frame) t.h.Step();
  ASSERT_EQ(t.h.CountNamed("Laser"), 1);
  ObjectRef laser = t.h.Named("Laser").front();
  EXPECT_EQ(laser->transform.Parent(), t.enemy);
  t.h.world.Remove(t.enemy);
  t.h.Step();
  EXPECT_FALSE(laser) << "removed with its enemy";
}

TEST(Enemy, FiringTurnsComeEveryShottimeOnlyBelowTheFiringHeight) {
  EnemyWorld t;
  Enemy& e = t.Spawn({true, false, false, false}, {0, 8, 0}, 3);
  (void)e;
  // Ten seconds would hold three turns if the timer ran at this height.
  t.h.StepSeconds(10);
  EXPECT_EQ(t.h.CountNamed("Bullet"), 0) << "above 7.5 the timer does not run";
  t.enemy->transform.SetLocalPosition({0, 7, 0});
  std::vector<std::uint64_t> frames;
  std::size_t seen = 0;
  const std::uint64_t start = t.h.world.FrameCount();
  for (int i = 0; i < 60 * 30; ++i) {
    t.h.Step();
    if (static_cast<std::size_t>(t.h.CountNamed("Bullet")) > seen) {
      seen = static_cast<std::size_t>(t.h.CountNamed("Bullet"));
      frames.push_back(t.h.world.FrameCount() - start);
    }
  }
  ASSERT_GE(frames.size(), 2u);
  // A turn comes when the float timer, summing frame times, reaches 3 s.
  std::uint64_t period = 0;
  // Adds up the same floats as the enemy's timer, because rounding can make 3 s take a frame more
  // than 180. The remainder check below then works for any number of failed turns in between.
  for (float timer = 0; timer < 3; timer += World::kFrameSeconds) ++period;
  for (std::uint64_t f : frames) EXPECT_EQ(f % period, 0u) << "shots only on a turn, every 3 s";
  EXPECT_GE(frames.front(), 180u) << "the kept timer did not let it fire at once";
}

TEST(Enemy, ABurstScattersAboutTenShotsOverTwoSeconds) {
  EnemyWorld t;
  t.Spawn({false, false, true, false}, {0, 5, 0}, 3);
  // Waits for the first shot of a burst, for at most five hundred turns of 3 s.
  for (int frame = 0; frame < 60 * 3 * 500 && t.h.CountNamed("Bullet3") == 0; ++frame) t.h.Step();
  ASSERT_GT(t.h.CountNamed("Bullet3"), 0);
  t.h.StepSeconds(2.2);
  const std::vector<ObjectRef> shots = t.h.Named("Bullet3");
  EXPECT_GE(shots.size(), 9u);
  EXPECT_LE(shots.size(), 11u);
  // Muzzle 0 lies 1 to the left and 0.5 below the enemy. The scatter around it is 0.3 to either
  // side, 0.05 down and 0.2 up; the 1e-4 allows for rounding.
  const Vec3 muzzle{t.MuzzleX(0), t.enemy->transform.Position().y - 0.5f, 0};
  for (const ObjectRef& s : shots) {
    const Vec3 p = s->transform.Position();
    EXPECT_LE(std::abs(p.x - muzzle.x), 0.3f + 1e-4f);
    EXPECT_GE(p.y - muzzle.y, -0.05f - 1e-4f);
    EXPECT_LE(p.y - muzzle.y, 0.2f + 1e-4f);
  }
  // The wait ends 2.7 s after the first shot, before the next turn at 3 s could add a new burst.
  t.h.StepSeconds(0.5);
  EXPECT_EQ(t.h.Named("Bullet3").size(), shots.size()) << "the burst is over";
}

TEST(Enemy, DamageByTagUntilLife) {
  struct Case {
    const char* tag;
    int hits;
    int life;
    bool dies;
  };
  // A bullet takes 1 life: two leave a life of 3 standing, the third kills. No row goes on hitting
  // after a death, because Hit needs a living enemy.
  const Case cases[] = {{"Player", 1, 4, true},         {"Playerrocket", 1, 3, true},
                        {"Playerbullet1", 2, 3, false}, {"Playerbullet1", 3, 3, true},
                        {"Enemybullet1", 5, 1, false},  {"player", 3, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << " x" << c.hits);
    EnemyWorld t;
    t.Spawn({}, {0, 5, 0}, 3, c.life);
    for (int i = 0; i < c.hits; ++i) t.Hit(c.tag);
    t.h.Step();
    EXPECT_EQ(static_cast<bool>(t.enemy), !c.dies);
    EXPECT_EQ(t.h.manage->Score, c.dies ? 25 : 0);
    EXPECT_EQ(t.h.CountNamed("Boom"), c.dies ? 1 : 0);
  }
}

// Its removal waits for the frame's end, so the step's second lethal hit explodes it again; only
// the first scores and reports.
TEST(Enemy, TwoLethalHitsInOneStepExplodeTwiceAndScoreAndReportOnce) {
  EnemyWorld t;
  t.Spawn({}, {0, 5, 0}, 3, 1);
  t.Hit("Playerbullet1", 2);
  EXPECT_EQ(t.h.CountNamed("Boom"), 2);
  EXPECT_EQ(t.h.manage->Score, 25);
  EXPECT_EQ(t.h.CountNamed("Next wave"), 1) << "the formation heard of it once";
  EXPECT_EQ(t.h.world.Find("Score")->Get<Text>()->text, "SCORE : 25");
}

// Scoring is the manager's (and the HUD shows its score); without them the kill itself still
// happens, as on the shared path of the formations' enemies.
TEST(Enemy, KilledWithNoManagerAroundItExplodesAndReportsWithoutScoring) {
  EnemyWorld t;
  // Both go before the enemy is spawned, and the step lets the removals take effect, so `manage`
  // is empty by the time of the kill.
  t.h.world.Remove(t.h.manageObject);
  t.h.world.Remove(t.h.world.Find(vocab::name::Barlife));
  t.h.Step();
  ASSERT_FALSE(t.h.manage);
  t.Spawn({}, {0, 5, 0}, 3, 1);
  t.Hit("Playerbullet1");
  EXPECT_FALSE(t.enemy);
  EXPECT_EQ(t.h.CountNamed("Boom"), 1);
  EXPECT_EQ(t.h.CountNamed("Next wave"), 1);
}

TEST(Enemy, FlashEndsAtTheEarliestPendingRestore) {
  EnemyWorld t;
  t.Spawn({}, {0, 5, 0}, 3, 100);
  t.Hit("Playerbullet1");
  EXPECT_FLOAT_EQ(t.enemy->Get<SpriteRenderer>()->color.a, 10);
  // Five frames here and one inside the next Hit put the second hit six frames, 0.1 s, after the
  // first. The glow still shows at frame 7 and is gone by frame 9; a hit that restarted the wait
  // would keep it lit beyond that.
  t.h.Step(5);
  t.Hit("Playerbullet1");  // 0.1 s after the first
  t.h.Step(1);
  EXPECT_FLOAT_EQ(t.enemy->Get<SpriteRenderer>()->color.a, 10);
  t.h.Step(2);
  EXPECT_FLOAT_EQ(t.enemy->Get<SpriteRenderer>()->color.a, 1) << "the first restore ends it";
}

TEST(Enemy, CalmFlashesKeepItsHitGlowFaint) {
  EnemyWorld t;
  t.h.settings.SetInt(prefs::kCalmFlashes.key, 1);
  t.Spawn({}, {0, 5, 0}, 3, 100);
  t.Hit("Playerbullet1");
  const float glow = t.enemy->Get<SpriteRenderer>()->color.a;
  // An alpha above 1 tells the glow from the resting colour, while the upper bound keeps it well
  // short of a full flash.
  EXPECT_GT(glow, 1) << "still seen to be hit";
  EXPECT_LE(glow, prefs::kCalmFlashAlpha);
  t.h.StepSeconds(0.2);
  EXPECT_FLOAT_EQ(t.enemy->Get<SpriteRenderer>()->color.a, 1);
}

TEST(Enemy, LeavingAtTheBottomCountsWithoutPoints) {
  EnemyWorld t;
  // The edge lies between these two heights: -11.4 stays, -11.5 goes.
  t.Spawn({}, {0, -11.4f, 0});
  t.h.Step();
  EXPECT_TRUE(t.enemy);
  t.enemy->transform.SetLocalPosition({0, -11.5f, 0});
  t.h.Step();
  EXPECT_FALSE(t.enemy);
  EXPECT_EQ(t.h.manage->Score, 0);
  EXPECT_EQ(t.h.CountNamed("Boom"), 0);
  EXPECT_EQ(t.h.CountNamed("Next wave"), 1);
}

TEST(Enemy, HitLethallyInTheFrameItLeavesAtTheBottomItReportsOnce) {
  EnemyWorld t;
  t.Spawn({}, {0, -11.4f, 0}, 3, 1);
  // Moved to the edge before the hit, so leaving and the lethal contact fall in the same step. No
  // points and no explosion show that leaving settles it and the hit then counts for nothing.
  t.enemy->transform.SetLocalPosition({0, -11.5f, 0});
  t.Hit("Playerbullet1");
  EXPECT_FALSE(t.enemy);
  EXPECT_EQ(t.h.CountNamed("Next wave"), 1) << "a second report would send the next wave early";
  EXPECT_EQ(t.h.manage->Score, 0);
  EXPECT_EQ(t.h.CountNamed("Boom"), 0);
}

}  // namespace
}  // namespace sw::test
