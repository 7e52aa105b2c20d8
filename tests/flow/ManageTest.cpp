/*
 * Exercises the game manager: how it starts from stored or editor values, the reward for a win,
 * the timed win and lose sequences, the menus and the saving of progress. Most tests launch a
 * start scene, wait out the splash and enter an empty level with a ship, because the manager
 * survives scene changes and its sequences run over many frames. Time is counted in frames of 1/60
 * s, with Launch using up the first one. Tests that need several independent starts build a fresh
 * harness for each case, so no stored key carries over.
 */
#include <gtest/gtest.h>

#include <limits>

#include "content/ManagerTemplate.h"
#include "content/Scenes.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "player/Player.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// The real start scene with its manager; stored keys can be put in place before it starts.
class ManageFixture : public ::testing::Test {
 protected:
  // Keys must be stored before this call, since its final step starts the manager, which then
  // reads them. The definition is captured by value because the scene builder runs later than its
  // registration.
  void Launch(ManagerDef def = {}) {
    RegisterScenes(h.world);
    h.world.RegisterScene("Test start", [def](World& w) { BuildManager(w, def); });
    h.world.RegisterScene("Test level", [](World&) {});
    h.world.OpenScene("Test start");
    manage = h.world.Find(vocab::name::Manage)->GetRef<Manage>();
    h.Step();
  }

  // Past the splash and into a bare level, with a ship that has registered itself.
  void EnterLevel(int level, int lock) {
    // Together with the frame spent in Launch this outlasts the splash; otherwise its pending load
    // of the menu would replace the test level.
    h.StepSeconds(3.5);
    h.world.LoadScene("Test level");
    h.Step();
    manage->Level = level;
    manage->Lock = lock;
    ship = h.Build([](World& w) {
      ObjectRef s = w.Create(std::string(vocab::name::Player));
      s->Add<Player>();
      return s;
    });
    manage->Myplayer = ship;
  }

  bool Shown(std::string_view panel) { return static_cast<bool>(h.world.Find(panel)); }

  Harness h;
  Ref<Manage> manage;
  ObjectRef ship;
};

TEST(ManageReward, FollowsTheTable) {
  struct Case {
    int level, lock, gems;
    int lockAfter, gemsAfter;
  };
  // A win at or above the lock pays 25 and moves the lock to level + 1; a win below it pays 5 and
  // leaves the lock alone. So level 5 with lock 2 and 1 gem ends at lock 6 and 26 gems.
  const Case cases[] = {
      {7, 7, 0, 8, 25},           // first win of the highest unlocked level
      {3, 8, 10, 8, 15},          // a replay
      {30, 30, 0, 31, 25},        // the last level still unlocks one more
      {5, 2, 1, 6, 26},           // above the lock counts as a first win
      {1, 1, kMax - 3, 2, kMax},  // gems saturate instead of wrapping
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " lock " << c.lock);
    Harness fresh;
    Manage& m = *fresh.Build([](World& w) { return BuildManager(w); })->Get<Manage>();
    fresh.Step();
    // Set after the first step, because starting the manager fills these fields itself.
    m.Level = c.level;
    m.Lock = c.lock;
    m.Gem = c.gems;
    m.SaveLock();
    EXPECT_EQ(m.Lock, c.lockAfter);
    EXPECT_EQ(m.Gem, c.gemsAfter);
    // The default of -1 tells a key that was never written from a stored value.
    EXPECT_EQ(fresh.settings.GetInt(vocab::key::Lock, -1), c.lockAfter);
    EXPECT_EQ(fresh.settings.GetInt(vocab::key::Gem, -1), c.gemsAfter);
  }
}

TEST_F(ManageFixture, FreshInstallationStartsFromTheEditorValuesWithShipOne) {
  // An editor value of 0 gives ship 1 without a log line, unlike a stored 0, which is reported as
  // out of range.
  Launch({.Player = 0, .Gem = 3, .Lock = 2});
  EXPECT_EQ(manage->Player, 1);
  EXPECT_EQ(manage->Gem, 3);
  EXPECT_EQ(manage->Lock, 2);
  EXPECT_EQ(manage->UnlockPlayer2, 0);
  EXPECT_TRUE(h.log.Lines().empty());
}

TEST_F(ManageFixture, StoredValuesWinOverTheEditorValues) {
  h.settings.SetInt(vocab::key::Lock, 9);
  h.settings.SetInt(vocab::key::Player, 4);
  h.settings.SetInt(vocab::key::UnlockPlayer4, 1);
  h.settings.SetInt(vocab::key::Gem, 120);
  Launch({.Player = 2, .Gem = 3, .Lock = 2});
  EXPECT_EQ(manage->Lock, 9);
  EXPECT_EQ(manage->Player, 4);
  EXPECT_EQ(manage->UnlockPlayer3, 0);
  EXPECT_EQ(manage->UnlockPlayer4, 1);
  EXPECT_EQ(manage->Gem, 120);
}

TEST(ManageStartup, StoredShipOutsideOneToFiveSelectsShipOneAndIsLogged) {
  for (int stored : {0, 6, -3, kMax}) {
    SCOPED_TRACE(stored);
    Harness fresh;
    fresh.settings.SetInt(vocab::key::Player, stored);
    Manage& m = *fresh.Build([](World& w) { return BuildManager(w); })->Get<Manage>();
    fresh.Step();
    EXPECT_EQ(m.Player, 1);
    ASSERT_EQ(fresh.log.Lines().size(), 1u);
    EXPECT_TRUE(fresh.log.Contains("Player " + std::to_string(stored)));
  }
}

TEST_F(ManageFixture, SplashLoadsMenuAfterThreeAndAHalfSecondsAndTheManagerSurvives) {
  Launch();
  // Launch's frame plus 209 makes 210, which is 3.5 s at 60 frames per second; the load shows one
  // step later.
  h.Step(209);  // the manager started in frame 1
  EXPECT_EQ(h.world.ActiveScene(), "Test start");
  h.Step();
  EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Menu);
  EXPECT_TRUE(manage);
  EXPECT_EQ(h.world.Find(vocab::name::Manage), manage.Object());
  h.world.LoadScene(vocab::scene::Play);
  // Longer than the splash itself, so a second run of it would have replaced the play scene by the
  // menu.
  h.StepSeconds(5);
  EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Play) << "the splash runs once";
}

TEST_F(ManageFixture, EndgameFliesTheShipOffAndShowsTheWinPanelThreeSecondsLater) {
  Launch();
  EnterLevel(4, 4);
  manage->Endgame();
  EXPECT_TRUE(manage->Moveup);
  // One frame short of 3 s. The lock is still 4 here because the reward comes with the panel, not
  // with the call to Endgame.
  h.Step(179);
  EXPECT_FALSE(Shown("Winmenu"));
  EXPECT_EQ(manage->Lock, 4);
  h.Step();
  EXPECT_TRUE(Shown("Winmenu"));
  EXPECT_EQ(manage->Lock, 5);
  EXPECT_EQ(manage->Gem, 25);
  EXPECT_FLOAT_EQ(h.world.Find("Winmenu")->transform.Position().z, -5);
  EXPECT_EQ(h.world.TimeScale(), 1) << "the win panel does not stop the game";
}

TEST_F(ManageFixture, PauseDuringTheWinSequenceDelaysThePanelByThePause) {
  Launch();
  EnterLevel(1, 1);
  manage->Endgame();
  h.Step(60);
  h.world.SetTimeScale(0);
  // Frames at time scale 0 do not count towards the wait: 60 before and 119 after the pause make
  // 179, and the next step is the 180th.
  h.Step(90);
  h.world.SetTimeScale(1);
  h.Step(119);
  EXPECT_FALSE(Shown("Winmenu"));
  h.Step();
  EXPECT_TRUE(Shown("Winmenu"));
}

TEST_F(ManageFixture, DeathDuringTheWinSequenceCancelsRewardAndPanel) {
  Launch();
  EnterLevel(2, 2);
  manage->Endgame();
  h.Step(60);
  h.world.Remove(ship);
  manage->Losegame();
  // The lose panel waits 1.5 s, that is 90 frames, and stops time when it appears.
  h.Step(89);
  EXPECT_FALSE(Shown("Losemenu"));
  h.Step();
  EXPECT_TRUE(Shown("Losemenu"));
  EXPECT_EQ(h.world.TimeScale(), 0);
  h.world.SetTimeScale(1);  // as the panel's buttons would
  // The win wait had 120 frames left when the ship died, so three seconds of running time would
  // bring out the panel if the sequence were still alive.
  h.StepSeconds(3);
  EXPECT_FALSE(Shown("Winmenu"));
  EXPECT_EQ(manage->Gem, 0);
  EXPECT_EQ(manage->Lock, 2);
  EXPECT_FALSE(h.settings.HasKey(vocab::key::Gem));
}

TEST_F(ManageFixture, EndgameWithoutAShipDoesNothing) {
  Launch();
  EnterLevel(1, 1);
  h.world.Remove(ship);
  h.Step();
  manage->Endgame();
  h.StepSeconds(5);
  EXPECT_FALSE(Shown("Winmenu"));
  EXPECT_EQ(manage->Lock, 1);
}

TEST_F(ManageFixture, LosePanelIsSkippedWhenTheNextLevelStartedMeanwhile) {
  Launch();
  EnterLevel(1, 1);
  manage->Losegame();
  EXPECT_TRUE(manage->End);
  // A third of the 90-frame wait. Clearing End now must stop a panel already on its way, or it
  // would freeze the level that has just begun.
  h.Step(30);
  manage->End = false;  // a level start resets it
  h.StepSeconds(2);
  EXPECT_FALSE(Shown("Losemenu"));
  EXPECT_EQ(h.world.TimeScale(), 1);
}

TEST_F(ManageFixture, PauseButtonHidesSlotZeroSpawnsThePanelAndStopsTime) {
  Launch();
  EnterLevel(1, 1);
  ObjectRef pause = h.Build([](World& w) { return w.Create("Pause"); });
  manage->Items[0] = pause;
  manage->Pausebutton();
  EXPECT_FALSE(pause->ActiveSelf());
  EXPECT_EQ(h.world.TimeScale(), 0);
  ObjectRef panel = h.world.Find("Pausemenu");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->transform.Position(), (Vec3{0, 0, -5}));
}

TEST_F(ManageFixture, SubMenusHideTheMainButtonsAndShowThePanel) {
  Launch();
  std::array<ObjectRef, 6> slots;
  h.Build([&](World& w) {
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = w.Create("slot" + std::to_string(i));
    return ObjectRef();
  });
  auto visible = [&] {
    std::string v;
    for (const ObjectRef& s : slots) v += s->ActiveSelf() ? '1' : '0';
    return v;
  };
  // Both menus are expected to treat the slots alike: slot 4 is switched on and the other five
  // off. The string has one digit per slot, in index order.
  for (auto open : {&Manage::Showlevelsmenu, &Manage::Playersmenu}) {
    // The previous round left the slots flipped, so they are put back before the next menu opens.
    for (const ObjectRef& s : slots) s->SetActive(true);
    slots[4]->SetActive(false);
    manage->Items = slots;
    ((*manage).*open)();
    EXPECT_EQ(visible(), "000010");
  }
}

TEST_F(ManageFixture, SaveOperationsWriteTheirKeys) {
  Launch();
  manage->Gem = 77;
  manage->Player = 3;
  manage->Lock = 6;
  manage->UnlockPlayer2 = 1;
  manage->UnlockPlayer5 = 1;
  manage->Savegem();
  manage->Saveplayer();
  // Differs from SaveLock by one capital letter: SaveLock also pays the win reward, while this
  // stores the lock as it stands, here 6.
  manage->Savelock();
  manage->Saveplayers();
  EXPECT_EQ(h.settings.GetInt(vocab::key::Gem, -1), 77);
  EXPECT_EQ(h.settings.GetInt(vocab::key::Player, -1), 3);
  EXPECT_EQ(h.settings.GetInt(vocab::key::Lock, -1), 6);
  EXPECT_EQ(h.settings.GetInt(vocab::key::UnlockPlayer2, -1), 1);
  // Ship 3 is not owned, yet its 0 is written as well; a missing key would read as -1.
  EXPECT_EQ(h.settings.GetInt(vocab::key::UnlockPlayer3, -1), 0);
  EXPECT_EQ(h.settings.GetInt(vocab::key::UnlockPlayer5, -1), 1);
}

}  // namespace
}  // namespace sw::test
