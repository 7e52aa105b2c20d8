/*
 * Drives the level director through its waves: it spawns the formation and enemy streams of the
 * current wave, drops bonuses by chance or by timer, and ends the level when no further formation
 * is left. Control passes from a formation's last report to the director, which either starts the
 * next wave or tells the manager to send the ship off. Formations here are stand-alone objects
 * whose losses the tests report by hand, so a wave lasts exactly as long as a test wants. Counts
 * depend on frames, 60 to the second, and Launch has already used one.
 */
#include "flow/Managelevel.h"

#include <gtest/gtest.h>

#include "flow/Enemybox.h"
#include "platform/GameObject.h"
#include "platform/Template.h"
#include "player/Player.h"
#include "support/Level.h"

namespace sw::test {
namespace {

// A template that makes an empty object with the given name.
Template Named(std::string name) {
  // The name is captured by value because the template runs long after this function has returned.
  return Template([name](World& w) { return w.Create(name); });
}

// A formation of `members` that the test reports gone by hand.
Template Formation(std::string name, int members) {
  return Template([name, members](World& w) {
    ObjectRef o = w.Create(name);
    Enemybox& box = o->Add<Enemybox>();
    box.numberofenemies = members;
    // Without a descent speed the formation stays at its height, so the reports alone decide when
    // it is finished.
    box.Speeddown = 0;
    return o;
  });
}

class DirectorFixture : public ::testing::Test {
 protected:
  // The edit runs after the defaults, so a test can replace the bonuses or the chance. The
  // director starts in the step that follows, which is when the first wave appears.
  Managelevel& Launch(std::function<void(Managelevel&)> edit) {
    director = h.Build([&](World& w) {
      ObjectRef o = w.Create(std::string(vocab::name::Managelevel));
      Managelevel& m = o->Add<Managelevel>();
      m.Bonus = {Named("Bonus0"), Named("Bonus1"), Named("Bonus2"), Named("Bonus3")};
      m.chance = -1;  // no per-wave bonus unless a test asks for it
      edit(m);
      return o;
    });
    h.Step();
    return *director->Get<Managelevel>();
  }

  // A ship the manager knows, so that the end of the level shows as `Moveup`.
  ObjectRef AddShip() {
    ObjectRef ship = h.Build([](World& w) {
      ObjectRef s = w.Create(std::string(vocab::name::Player));
      s->Add<Player>();
      return s;
    });
    h.manage->Myplayer = ship;
    return ship;
  }

  LevelHarness h;
  ObjectRef director;
};

TEST_F(DirectorFixture, AWaveWithThreeStreamsSendsTwentyFourEnemiesInFourSeconds) {
  Launch([](Managelevel& m) {
    m.Enemybox = {Named("Wave"), Template()};
    m.Rightenemies = {Named("FromLeft"), Template()};
    m.Leftenemies = {Named("FromRight"), Template()};
    m.Upenemies = {Named("FromTop"), Template()};
  });
  EXPECT_EQ(h.CountNamed("Wave"), 1);
  // Launch's frame plus these 29 make 30, half a second.
  h.Step(29);
  EXPECT_EQ(h.CountNamed("FromLeft"), 1) << "the first comes half a second after the start";
  EXPECT_EQ(h.CountNamed("FromRight"), 1);
  EXPECT_EQ(h.CountNamed("FromTop"), 1);
  // Frame 239, one short of the eighth release at 8 x 30 = 240, so the three streams stand at
  // seven each, 21 in all.
  h.Step(209);
  EXPECT_EQ(h.CountNamed("FromLeft") + h.CountNamed("FromRight") + h.CountNamed("FromTop"), 21);
  h.Step();
  EXPECT_EQ(h.CountNamed("FromLeft") + h.CountNamed("FromRight") + h.CountNamed("FromTop"), 24)
      << "all 24 four seconds after the wave began";
  // Time for four more releases per stream; the counts must stay at eight.
  h.StepSeconds(2);
  EXPECT_EQ(h.CountNamed("FromLeft"), 8);
  EXPECT_EQ(h.CountNamed("FromRight"), 8);
  EXPECT_EQ(h.CountNamed("FromTop"), 8);
  const ObjectRef left = h.world.Find("FromLeft");
  // Rightenemies come in on the left side at x = -6, and Leftenemies on the right at x = 6.
  EXPECT_EQ(left->transform.Position(), (Vec3{-6, -2, 0}));
  EXPECT_EQ(h.world.Find("FromRight")->transform.Position(), (Vec3{6, -2, 0}));
  EXPECT_EQ(h.world.Find("FromTop")->transform.Position(), (Vec3{0, 11, 0}));
}

TEST_F(DirectorFixture, EndsTheLevelInTheFrameTheLastFormationReports) {
  AddShip();
  Launch([](Managelevel& d) {
    d.Enemybox = {Formation("F0", 1), Formation("F1", 2), Formation("F2", 1), Template()};
  });
  for (const char* name : {"F0", "F1", "F2"}) {
    SCOPED_TRACE(name);
    h.Step();  // the formation starts and finds its director
    ObjectRef formation = h.world.Find(name);
    ASSERT_TRUE(formation);
    Enemybox& box = *formation->Get<Enemybox>();
    box.Checkmyenemy();
    // F1 has two members, so its first report must not finish it.
    if (std::string_view(name) == "F1") box.Checkmyenemy();
    // Checked with no step in between: the level ends inside the last report itself, not a frame
    // later.
    EXPECT_EQ(h.manage->Moveup, std::string_view(name) == "F2");
    h.Step();
    EXPECT_FALSE(formation) << "a finished formation removes itself";
  }
  EXPECT_FALSE(director) << "the director goes once the level is decided";
}

TEST_F(DirectorFixture, AWaveIndexPastTheArraysEndsTheLevel) {
  AddShip();
  Launch([](Managelevel& d) {
    // The wave index becomes 1 in a list of one entry. This must count as the end of the level,
    // just as an empty entry does, and must not be read.
    d.Enemybox = {Formation("Only", 1)};  // no empty entry after it
    d.Rightenemies = {};                  // shorter than the waves
  });
  h.Step();
  h.world.Find("Only")->Get<Enemybox>()->Checkmyenemy();
  EXPECT_TRUE(h.manage->Moveup);
  h.Step();
  EXPECT_FALSE(director);
}

TEST_F(DirectorFixture, TimedBonusDropsEveryIntervalRegardlessOfChance) {
  Launch([](Managelevel& d) {
    d.Enemybox = {Named("Wave"), Template()};
    d.AutoBonus = true;
    d.AutoBonusTimer = 20;
  });
  auto bonuses = [&] {
    int n = 0;
    for (const char* b : {"Bonus0", "Bonus1", "Bonus2", "Bonus3"}) n += h.CountNamed(b);
    return n;
  };
  // Just under the 20 s interval, even with Launch's frame. The next 0.2 s cross it, and 40 s more
  // pass 40 and 60, which makes three drops although the chance is -1.
  h.StepSeconds(19.9);
  EXPECT_EQ(bonuses(), 0);
  h.StepSeconds(0.2);
  EXPECT_EQ(bonuses(), 1);
  h.StepSeconds(40);
  EXPECT_EQ(bonuses(), 3);
  for (const char* b : {"Bonus0", "Bonus1", "Bonus2", "Bonus3"})
    for (const ObjectRef& o : h.Named(b)) {
      const Vec3 p = o->transform.Position();
      EXPECT_FLOAT_EQ(p.y, 11.5f);
      EXPECT_LE(std::abs(p.x), 4.0f);
    }
}

TEST_F(DirectorFixture, ChanceDecidesThePerWaveBonus) {
  struct Case {
    int chance;
    int expected;  // bonus items after eight waves
  };
  // Only the two certain outcomes are tested: 100 drops a bonus in each wave and -1 in none, so no
  // random draw can upset the count.
  for (const Case c : {Case{100, 8}, Case{-1, 0}}) {
    SCOPED_TRACE(c.chance);
    LevelHarness fresh;
    ObjectRef d = fresh.Build([&](World& w) {
      ObjectRef o = w.Create(std::string(vocab::name::Managelevel));
      Managelevel& m = o->Add<Managelevel>();
      m.Bonus = {Named("Bonus"), Named("Bonus"), Named("Bonus"), Named("Bonus")};
      m.chance = c.chance;
      // The start spawns the first of the eight entries and the seven calls below the rest. The
      // bonus slots share one name, so it does not matter which of them is drawn.
      m.Enemybox = std::vector<Template>(8, Named("Wave"));
      return o;
    });
    fresh.Step();
    for (int wave = 1; wave < 8; ++wave) d->Get<Managelevel>()->Nextenemybox();
    EXPECT_EQ(fresh.CountNamed("Wave"), 8);
    EXPECT_EQ(fresh.CountNamed("Bonus"), c.expected);
  }
}

TEST_F(DirectorFixture, ARunningStreamCarriesOnIntoTheNextWave) {
  Launch([](Managelevel& d) {
    d.Enemybox = {Formation("F0", 1), Formation("F1", 1), Template()};
    d.Rightenemies = {Named("Old"), Named("New"), Template()};
  });
  // Releases fall on frames 30, 60 and 90, and this ends on frame 91.
  h.StepSeconds(1.5);  // three of the first stream's eight are out
  h.world.Find("F0")->Get<Enemybox>()->Checkmyenemy();
  // The remaining five releases need 2.5 s. Exactly five of the new entry also shows that the next
  // wave adds no second stream while one is running.
  h.StepSeconds(4);
  EXPECT_EQ(h.CountNamed("Old"), 3);
  EXPECT_EQ(h.CountNamed("New"), 5) << "the stream counts on to eight with the new wave's entry";
}

}  // namespace
}  // namespace sw::test
