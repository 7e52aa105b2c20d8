#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bosses/Boss1.h"
#include "bosses/Boss2.h"
#include "bosses/Boss3.h"
#include "enemies/Enemy.h"
#include "flow/Enemybox.h"
#include "flow/Managelevel.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/Ui.h"
#include "prefs/Choices.h"
#include "support/Level.h"

namespace sw::test {
namespace {

Template Named(std::string name) {
  return Template([name](World& w) { return w.Create(name); });
}

// Points on the boss, as offsets from its centre: muzzle or laser point, launchers or burst
// muzzles, stream muzzles.
constexpr Vec2 kPoints[6] = {{0, -1}, {-1, -0.8f}, {1, -0.8f}, {-1.5f, 0.6f}, {1.5f, 0.6f},
                             {0.5f, -1.2f}};

// A seed whose first roll in [0, 101) is `roll`.
std::uint64_t SeedForRoll(int roll) {
  for (std::uint64_t seed = 1;; ++seed) {
    Random r(seed);
    if (r.Range(0, 101) == roll) return seed;
  }
}

// One boss of kind B in a formation under a director, with a ship the manager knows.
template <class B>
class BossWorld {
 public:
  struct Setup {
    Vec3 at{0, 5, 0};
    float shottime = 3;
    int life = 30;
    bool gun2 = true;
    int members = 1;  // the formation's count, the boss included
  };

  explicit BossWorld(Setup s) {
    h.Build([&](World& w) {
      ObjectRef d = w.Create(std::string(vocab::name::Managelevel));
      Managelevel& m = d->Add<Managelevel>();
      m.chance = -1;
      m.Enemybox = {Template(), Named("Next wave"), Named("Next wave")};
      formation = w.Create("Formation");
      Enemybox& box = formation->Add<Enemybox>();
      box.numberofenemies = s.members;
      box.Speeddown = 0;
      box.Speed = 0;
      box.PositionX = 100;
      boss = w.Create("Boss");
      boss->SetTag(vocab::tag::Enemy);
      boss->transform.SetParent(formation, false);
      boss->transform.SetLocalPosition(s.at);
      boss->Add<SpriteRenderer>("boss", Vec2{4, 3});
      boss->Add<BoxCollider>(Vec2{4, 3});
      parts = w.Create("Parts");
      parts->transform.SetParent(boss, false);
      B& b = boss->Add<B>();
      for (Vec2 p : kPoints) {
        ObjectRef point = w.Create("Point");
        point->transform.SetParent(boss, false);
        point->transform.SetLocalPosition({p.x, p.y, 0});
        b.targets.push_back(point);
      }
      b.Life = s.life;
      b.Score = 200;
      b.Shottime = s.shottime;
      b.Fire = Named("Fire");
      b.Fire2 = Named("Blast");
      b.Shotburst = Named("Burst");
      b.Mymanage = formation;
      b.Myparents = parts;
      if constexpr (std::is_same_v<B, Boss1>) {
        b.Bullet = Named("Bullet");
        b.Rocket = Named("Rocket");
      } else {
        b.Laser = Named("Laser");
        b.Gun = Gun(w, {-1, 0});
        if (s.gun2) b.Gun2 = Gun(w, {1, 0});
        if constexpr (std::is_same_v<B, Boss2>) {
          b.Bullet = Named("Bullet");
          b.Bullet2 = Named("Stream");
        } else {
          b.Bulletright = Named("Bullet");
          b.Bulletleft = Named("Left bullet");
          b.Rocket = Named("Stream");
        }
      }
      return formation;
    });
    h.Build([&](World& w) {
      ship = w.Create(std::string(vocab::name::Player));
      ship->transform.SetPosition({0, -7, 0});
      return ship;
    });
    h.manage->Myplayer = ship;
    h.Step();
  }

  B& Boss() { return *boss->Get<B>(); }
  Vec3 PointAt(std::size_t n) { return Boss().targets[n]->transform.Position(); }
  int Count(std::string_view name) const { return h.CountNamed(name); }

  // Steps `frames` frames with the random generator set so that any roll in them is `roll`.
  void StepRolling(int roll, int frames) {
    const std::uint64_t seed = SeedForRoll(roll);
    for (int i = 0; i < frames; ++i) {
      h.random.Seed(seed);
      h.Step();
    }
  }
  void Hit(std::string_view tag) {
    Contact c;
    c.tag = Tag::Of(tag);
    Boss().ContactBegin(c);
  }

  LevelHarness h;
  ObjectRef formation, boss, parts, ship;

 private:
  ObjectRef Gun(World& w, Vec2 at) {
    ObjectRef g = w.Create("Gun");
    g->transform.SetParent(boss, false);
    g->transform.SetLocalPosition({at.x, at.y, 0});
    g->transform.SetRotation(45);
    return g;
  }
};

template <class B>
class AnyBoss : public ::testing::Test {};
using Bosses = ::testing::Types<Boss1, Boss2, Boss3>;
TYPED_TEST_SUITE(AnyBoss, Bosses);

template <class B>
class TurretBoss : public ::testing::Test {};
using TurretBosses = ::testing::Types<Boss2, Boss3>;
TYPED_TEST_SUITE(TurretBoss, TurretBosses);

int Shots(BossWorld<Boss1>& w) { return w.Count("Bullet") + w.Count("Rocket"); }
template <class B>
int Shots(BossWorld<B>& w) {
  return w.Count("Bullet") + w.Count("Laser") + w.Count("Stream");
}

TYPED_TEST(AnyBoss, DetachesFromItsFormationAndHoldsFireAboveTheField) {
  BossWorld<TypeParam> w({.at = {0, 9, 0}, .shottime = 1});
  EXPECT_FALSE(w.boss->transform.Parent()) << "the formation no longer carries it";
  EXPECT_EQ(w.boss->transform.Position(), (Vec3{0, 9, 0}));
  w.h.StepSeconds(5);
  EXPECT_EQ(Shots(w), 0);

  // At 7.5 it counts as inside; the shot timer starts from where it stood, at zero.
  w.boss->transform.SetPosition({0, 7.5f, 0});
  w.h.StepSeconds(0.9);
  EXPECT_EQ(Shots(w), 0);
  w.h.StepSeconds(1.2);
  EXPECT_GT(Shots(w), 0);
}

TYPED_TEST(AnyBoss, ARollOf50BurstsAndOf51TurnsToItsOtherAttack) {
  for (int roll : {50, 51}) {
    SCOPED_TRACE(roll);
    BossWorld<TypeParam> w({.shottime = 1});
    w.StepRolling(roll, 61 + 60);  // the choice, then a second of the attack
    const bool rockets = std::is_same_v<TypeParam, Boss1>;
    EXPECT_EQ(w.Count("Bullet") > 0, roll == 50);
    EXPECT_EQ(w.Count(rockets ? "Rocket" : "Laser") > 0, roll == 51);
  }
}

TYPED_TEST(AnyBoss, DamageByTagThenOneDeathWithItsChainOfBlasts) {
  BossWorld<TypeParam> w({.shottime = 100, .life = 10, .members = 1});
  w.Hit(vocab::tag::Playerrocket);  // 3
  w.Hit(vocab::tag::Player);        // 1
  w.Hit(vocab::tag::Enemybullet1);  // nothing
  for (int i = 0; i < 5; ++i) w.Hit(vocab::tag::Playerbullet1);
  EXPECT_EQ(w.Boss().Once, 0);
  EXPECT_EQ(w.boss->template Get<SpriteRenderer>()->color, kHitFlash);
  w.h.StepSeconds(0.2);
  EXPECT_EQ(w.boss->template Get<SpriteRenderer>()->color, kOpaque) << "the flash wears off";

  w.Hit(vocab::tag::Playerbullet1);  // the tenth point
  w.Hit(vocab::tag::Playerbullet1);  // in the same step: no second death
  EXPECT_EQ(w.Boss().Once, 1);
  EXPECT_EQ(w.Count("Fire"), 1);
  EXPECT_FALSE(w.boss->template Get<SpriteRenderer>()->enabled);
  EXPECT_FALSE(w.parts->ActiveSelf());

  // Blasts at 0.1, 0.25, 0.4 and 0.6 s; the score and the count only with the last.
  const int blastFrames[] = {6, 15, 24, 36};
  int frame = 0;
  for (int expected = 1; expected <= 4; ++expected) {
    while (frame < blastFrames[expected - 1] - 1) {
      w.h.Step();
      ++frame;
      ASSERT_EQ(w.Count("Blast"), expected - 1) << "frame " << frame;
      if (frame == 20) w.Hit(vocab::tag::Playerrocket);  // a hit during the chain
      ASSERT_EQ(w.h.manage->Score, 0);
    }
    w.h.Step();
    ++frame;
    EXPECT_EQ(w.Count("Blast"), expected) << "frame " << frame;
  }
  EXPECT_EQ(w.Count("Fire"), 1);
  EXPECT_EQ(w.h.manage->Score, 200);
  EXPECT_FALSE(w.boss) << "removed with the last blast";
  EXPECT_EQ(w.Count("Next wave"), 1) << "its formation reported once";
  EXPECT_EQ(w.h.world.Find("Score")->template Get<Text>()->text.find("200") != std::string::npos,
            true);
}

// As the chain's last blast goes off, the enemy shots in the field burst; nothing else does.
TYPED_TEST(AnyBoss, ItsEndBurstsTheEnemyShotsOnScreenAndNothingElse) {
  BossWorld<TypeParam> w({.shottime = 100, .life = 1, .members = 1});
  auto put = [&](std::string name, std::string_view tag, Vec2 at) {
    return w.h.Build([&](World& world) {
      ObjectRef o = world.Create(std::move(name));
      o->SetTag(tag);
      o->transform.SetPosition({at.x, at.y, 0});
      return o;
    });
  };
  const ObjectRef shots[] = {put("Shot", vocab::tag::Enemybullet1, {-2, 1}),
                             put("Shot", vocab::tag::Enemybullet2, {0, -3}),
                             put("Shot", vocab::tag::Enemyrocket, {2, -5})};
  const ObjectRef mine = put("Mine", vocab::tag::Playerbullet1, {1, 0});
  const ObjectRef bonus = put("Bonus", vocab::tag::Life, {-1, -2});
  w.Hit(vocab::tag::Playerbullet1);
  w.h.StepSeconds(0.4);
  EXPECT_EQ(w.Count("Shot"), 3) << "the shots fly on through the chain";
  EXPECT_EQ(w.Count("Burst"), 0);
  const ObjectRef late = put("Shot", vocab::tag::Enemybullet1, {3, 3});  // fired meanwhile
  while (w.boss) w.h.Step();
  EXPECT_EQ(w.Count("Next wave"), 1);
  EXPECT_EQ(w.Count("Shot"), 0);
  EXPECT_EQ(w.Count("Burst"), 4) << "one burst a shot";
  std::vector<Vec3> bursts;
  for (const ObjectRef& b : w.h.Named("Burst")) bursts.push_back(b->transform.Position());
  for (Vec3 at : {Vec3{-2, 1, 0}, Vec3{0, -3, 0}, Vec3{2, -5, 0}, Vec3{3, 3, 0}})
    EXPECT_NE(std::find(bursts.begin(), bursts.end(), at), bursts.end()) << at.x << "," << at.y;
  for (const ObjectRef& shot : shots) EXPECT_FALSE(shot);
  EXPECT_FALSE(late);
  EXPECT_TRUE(mine) << "the player's shot stays";
  EXPECT_TRUE(bonus) << "a bonus item stays";
}

// A boss with no burst for them (the kinds' own) leaves the enemy shots flying at its end.
TYPED_TEST(AnyBoss, WithoutABurstItsEndLeavesTheEnemyShotsFlying) {
  BossWorld<TypeParam> w({.shottime = 100, .life = 1, .members = 1});
  w.boss->template Get<TypeParam>()->Shotburst = Template();
  const ObjectRef shot = w.h.Build([&](World& world) {
    ObjectRef o = world.Create("Shot");
    o->SetTag(vocab::tag::Enemybullet1);
    o->transform.SetPosition({-2, 1, 0});
    return o;
  });
  w.Hit(vocab::tag::Playerbullet1);
  while (w.boss) w.h.Step();
  EXPECT_EQ(w.Count("Next wave"), 1);
  EXPECT_TRUE(shot);
}

TYPED_TEST(AnyBoss, CalmFlashesKeepItsHitGlowFaint) {
  BossWorld<TypeParam> w({.shottime = 100, .life = 10, .members = 1});
  w.h.settings.SetInt(prefs::kCalmFlashes.key, 1);
  w.Hit(vocab::tag::Playerbullet1);
  const float glow = w.boss->template Get<SpriteRenderer>()->color.a;
  EXPECT_GT(glow, 1);
  EXPECT_LE(glow, prefs::kCalmFlashAlpha);
}

TYPED_TEST(AnyBoss, TheLevelWaitsForEscortsThatOutliveTheBoss) {
  BossWorld<TypeParam> w({.shottime = 100, .life = 1, .members = 2});
  w.Hit(vocab::tag::Playerbullet1);
  w.h.StepSeconds(1);
  EXPECT_FALSE(w.boss);
  EXPECT_EQ(w.Count("Next wave"), 0);
}

TEST(Boss1, ChoosesLaunchersByTheShipsHeight) {
  struct Case {
    float shipY;
    std::size_t first, second, height;
  };
  for (const Case c : {Case{-7, 1, 2, 1}, Case{5, 3, 4, 3}, Case{6, 3, 4, 3}}) {
    SCOPED_TRACE(c.shipY);
    BossWorld<Boss1> w({.shottime = 1});
    w.ship->transform.SetPosition({0, c.shipY, 0});
    w.h.random.Seed(SeedForRoll(51));
    w.StepRolling(51, 61);
    w.h.StepSeconds(1.4);
    const std::vector<ObjectRef> rockets = w.h.Named("Rocket");
    ASSERT_GE(rockets.size(), 4u);
    for (const ObjectRef& r : rockets) {
      const Vec3 p = r->transform.Position();
      EXPECT_TRUE(p.x == w.PointAt(c.first).x || p.x == w.PointAt(c.second).x) << p.x;
      EXPECT_FLOAT_EQ(p.y, w.PointAt(c.height).y);
    }
  }
}

TEST(Boss1, BurstsAndRocketsRunOutTheirTimeEvenWithoutAShip) {
  struct Case {
    int roll;
    const char* shot;
    int atLeast, atMost;
  };
  // Ten bullets a burst, five rockets an attack: here the ship goes at the choice, so a burst
  // still fires all its bullets while a rocket attack fires none until the ship is back.
  for (const Case c : {Case{50, "Bullet", 9, 10}, Case{51, "Rocket", 0, 0}}) {
    SCOPED_TRACE(c.shot);
    BossWorld<Boss1> w({.shottime = 3});
    w.StepRolling(c.roll, 181);
    w.h.world.Remove(w.ship);
    w.h.StepSeconds(2);
    EXPECT_GE(w.Count(c.shot), c.atLeast);
    EXPECT_LE(w.Count(c.shot), c.atMost);
  }
}

TEST(Boss1, AShortShottimeKeepsABurstGoingForGood) {
  // Each choice comes before the 1.5 s are over and resets the shared time: once a burst is
  // chosen it never ends, and a rocket choice during it only waits.
  BossWorld<Boss1> w({.shottime = 1});
  w.StepRolling(50, 61);
  w.StepRolling(51, 6 * 60);
  const int bullets = w.Count("Bullet");
  EXPECT_GE(bullets, 6 * 60 / 9 - 1) << "one every 0.15 s all along";
  EXPECT_EQ(w.Count("Rocket"), 0);
  // The bullets scatter around the muzzle.
  for (const ObjectRef& b : w.h.Named("Bullet"))
    EXPECT_LE(std::abs(b->transform.Position().x - w.PointAt(0).x), 0.3f + 1e-5f);
}

TYPED_TEST(TurretBoss, GunsPointAtTheShip) {
  struct Case {
    Vec3 ship;
    float degrees;
  };
  BossWorld<TypeParam> w({.shottime = 100});
  for (const Case c : {Case{{0, -7, 0}, -90}, Case{{6, 5, 0}, 0}, Case{{-6, 5, 0}, 180},
                       Case{{6, -1, 0}, -45}}) {
    w.ship->transform.SetPosition(c.ship);
    w.h.Step();
    for (const ObjectRef& gun : {w.Boss().Gun, w.Boss().Gun2})
      EXPECT_NEAR(std::remainder(gun->transform.Rotation() - c.degrees, 360.0f), 0, 1e-3)
          << c.degrees;
  }
}

// The later bosses' extra parts: every laser point fires with the first and goes at death,
// and every extra gun aims with the others and streams from its muzzle.
TYPED_TEST(TurretBoss, MoreLasersAndGunsFireWithTheFirst) {
  BossWorld<TypeParam> w({.shottime = 3, .gun2 = false});
  auto point = [&](Vec2 at) {
    ObjectRef p = w.h.Build([](World& world) { return world.Create("Point"); });
    p->transform.SetParent(w.boss, false);
    p->transform.SetLocalPosition({at.x, at.y, 0});
    return p;
  };
  w.Boss().Morelasers = {point({1, -1})};
  const ObjectRef gun = point({2, 0});
  w.Boss().Moreguns = {gun};
  w.Boss().Moremuzzles = {point({2.5f, -0.5f})};
  w.StepRolling(51, 3 * 60 + 6);  // the stream late in the interval, then the laser
  std::set<float> streamX;
  for (const ObjectRef& o : w.h.Named("Stream")) streamX.insert(o->transform.Position().x);
  EXPECT_TRUE(streamX.count(2.5f)) << "the extra gun's muzzle streams";
  EXPECT_NEAR(std::remainder(gun->transform.Rotation() - -90, 360.0f), 0, 1e-3);
  ASSERT_EQ(w.Count("Laser"), 2);
  std::vector<float> xs;
  for (const ObjectRef& l : w.h.Named("Laser")) xs.push_back(l->transform.Position().x);
  std::sort(xs.begin(), xs.end());
  EXPECT_NEAR(xs[0], 0, 1e-4);
  EXPECT_NEAR(xs[1], 1, 1e-4);

  w.Boss().Life = 1;
  w.Hit(vocab::tag::Playerbullet1);
  w.h.Step();
  EXPECT_EQ(w.Count("Laser"), 0) << "both lasers go with the boss";
}

TYPED_TEST(TurretBoss, DoesNothingInAGatedFrameAndResumesWhereItStood) {
  BossWorld<TypeParam> w({.shottime = 1});
  w.StepRolling(50, 61);
  w.h.StepSeconds(0.5);
  const int before = w.Count("Bullet");
  ASSERT_GT(before, 0);
  const float gunAngle = w.Boss().Gun->transform.Rotation();

  w.h.world.Remove(w.ship);
  w.h.Step();
  w.ship = w.h.Build([](World& world) {
    ObjectRef s = world.Create(std::string(vocab::name::Player));
    s->transform.SetPosition({6, 5, 0});
    return s;
  });
  w.h.StepSeconds(3);  // the manager does not know this ship yet: still gated
  EXPECT_EQ(w.Count("Bullet"), before);
  EXPECT_EQ(w.Boss().Gun->transform.Rotation(), gunAngle);

  // With a ship again the burst runs out the second it had left: six or seven more pairs.
  w.h.manage->Myplayer = w.ship;
  w.h.StepSeconds(1);
  // The second boss fires both bullets of a pair from the same template.
  const int perPair = std::is_same_v<TypeParam, Boss2> ? 2 : 1;
  const int pairs = (w.Count("Bullet") - before) / perPair;
  EXPECT_GE(pairs, 6);
  EXPECT_LE(pairs, 7);
  EXPECT_NEAR(w.Boss().Gun->transform.Rotation(), 0, 1e-3);
}

TYPED_TEST(TurretBoss, TheLaserStaysAfterItsAttackAndGoesAtDeath) {
  BossWorld<TypeParam> w({.shottime = 3});
  w.StepRolling(51, 181);
  ASSERT_EQ(w.Count("Laser"), 1);
  const ObjectRef laser = w.h.Named("Laser")[0];
  EXPECT_EQ(laser->transform.Parent(), w.boss) << "it moves with the boss";
  EXPECT_EQ(laser->transform.Position(), w.PointAt(0));
  w.h.StepSeconds(2);  // the attack is over
  EXPECT_TRUE(laser);
  EXPECT_EQ(w.Count("Laser"), 1) << "one laser an attack";

  for (int i = 0; i < 30; ++i) w.Hit(vocab::tag::Playerbullet1);
  w.h.Step();
  EXPECT_FALSE(laser);
}

// Stream shots per attack interval, the interval starting at each choice.
template <class B>
std::vector<int> StreamPerInterval(float shottime, bool gun2, int intervals) {
  BossWorld<B> w({.shottime = shottime, .gun2 = gun2});
  std::vector<int> counts;
  int last = 0;
  const int frames = static_cast<int>(std::lround(shottime * 60));
  for (int i = 0; i < intervals; ++i) {
    w.StepRolling(50, frames);  // bursts, which do not touch the stream
    counts.push_back(w.Count("Stream") - last);
    last = w.Count("Stream");
  }
  return counts;
}

TEST(Boss2, StreamsLateInEachIntervalAndCarriesOverOnlyAtFirst) {
  // Shottime 3: 2.5 to 3 s is half a second of stream; the first one runs on for another
  // second into the next interval, till 1.5 s in all; afterwards it stops at each choice.
  const std::vector<int> three = StreamPerInterval<Boss2>(3, false, 5);
  EXPECT_NEAR(three[0], 5, 1);
  EXPECT_NEAR(three[1], 15, 1);
  for (std::size_t i = 2; i < three.size(); ++i) EXPECT_NEAR(three[i], 5, 1) << i;

  const std::vector<int> four = StreamPerInterval<Boss2>(4, true, 4);
  for (std::size_t i = 1; i < four.size(); ++i) EXPECT_NEAR(four[i], 2 * 15, 2) << i;

  const std::vector<int> two = StreamPerInterval<Boss2>(2, true, 4);
  for (int n : two) EXPECT_EQ(n, 0) << "no stream when Shottime is at most 2.5";
}

TEST(Boss3, StreamsRocketsEveryThreeTenths) {
  const std::vector<int> four = StreamPerInterval<Boss3>(4, false, 4);
  for (std::size_t i = 1; i < four.size(); ++i) EXPECT_NEAR(four[i], 5, 1) << i;
  const std::vector<int> two = StreamPerInterval<Boss3>(2.5f, true, 4);
  for (int n : two) EXPECT_EQ(n, 0);
}

TEST(Boss3, BurstsARightAndALeftBullet) {
  BossWorld<Boss3> w({.shottime = 3});
  w.StepRolling(50, 181 + 89);
  EXPECT_EQ(w.Count("Bullet"), w.Count("Left bullet"));
  EXPECT_GE(w.Count("Bullet"), 9);
  for (const ObjectRef& b : w.h.Named("Bullet"))
    EXPECT_NEAR(b->transform.Position().x, w.PointAt(1).x, 0.3f + 1e-5f);
  for (const ObjectRef& b : w.h.Named("Left bullet"))
    EXPECT_NEAR(b->transform.Position().x, w.PointAt(2).x, 0.3f + 1e-5f);
}

}  // namespace
}  // namespace sw::test
