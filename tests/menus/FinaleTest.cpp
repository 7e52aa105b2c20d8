// The finale: shown by the first menu after the last level is won, once; its summary from the
// stored keys; closed by a tap or a key; opened again from the records panel.
#include <string>
#include <vector>

#include "content/Finale.h"
#include "menus/Finale.h"
#include "menus/MenuFixture.h"
#include "menus/Records.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "progress/Keys.h"

namespace sw::test {
namespace {

using content::kFinale;
using content::kFinaleSkip;
using content::kRecordsFinale;

TEST(HoursAndMinutes, WholeMinutesAsHoursAndMinutesBelowAnHourToo) {
  struct Case {
    int seconds;
    const char* clock;
  };
  for (const Case c : {Case{0, "0:00"}, Case{59, "0:00"}, Case{60, "0:01"}, Case{3599, "0:59"},
                       Case{3600, "1:00"}, Case{9000, "2:30"}, Case{36000 + 59 * 60, "10:59"},
                       Case{-30, "0:00"}}) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(HoursAndMinutes(c.seconds), c.clock);
  }
}

class FinaleTest : public MenuTest {
 protected:
  void Store(std::string_view key, int value) { h.settings.SetInt(key, value); }
  int Stored(std::string_view key) { return h.settings.GetInt(key, -1); }
  Finale* TheFinale() {
    const Ref<Finale> f = h.world.FindComponent<Finale>(kFinale);
    return f.Get();
  }
  bool MenuShown() { return Shown(vocab::name::Playbutton); }

  // Level 30 reached, then won from the menu's PLAY: the ship flies off as any win does.
  void WinTheLastLevel() {
    Store(vocab::key::Lock, rules::kLevels);
    M().Lock = rules::kLevels;
    Tap(vocab::name::Playbutton);
    ASSERT_EQ(M().Level, rules::kLevels);
    for (int i = 0; i < 60 * 10 && !M().Myplayer; ++i) h.Step();
    ASSERT_TRUE(M().Myplayer);
    M().Endgame();
    for (int i = 0; i < 60 * 10 && !Shown("Winmenu"); ++i) h.Step();
    ASSERT_TRUE(Shown("Winmenu"));
    h.Step();
  }
  // The win panel of the last level as it always was: its words, AGAIN and HOME, nothing more.
  void ExpectTheLastWinPanel() {
    EXPECT_EQ(TextOf("Level line"), "Level 30 complete");
    EXPECT_TRUE(Shown("Again"));
    EXPECT_TRUE(Shown("Home"));
    EXPECT_FALSE(Shown("Next level"));
    EXPECT_FALSE(Shown(kFinale));
    EXPECT_FALSE(Shown(kRecordsFinale));
    EXPECT_EQ(Stored(progress::kFinaleSeenKey), -1) << "not seen yet: nothing stored";
  }
};

TEST_F(FinaleTest, HomeAfterTheFirstWinOfTheLastLevelShowsItOnceThenTheMenuAsAlways) {
  WinTheLastLevel();
  ExpectTheLastWinPanel();
  EXPECT_EQ(Stored(vocab::key::Lock), rules::kLevels + 1);

  Tap("Home");
  ASSERT_EQ(h.world.ActiveScene(), vocab::scene::Menu);
  ASSERT_TRUE(Shown(kFinale));
  EXPECT_FALSE(MenuShown()) << "the menu waits under it";
  EXPECT_EQ(Stored(progress::kFinaleSeenKey), 1) << "seen as it opens";
  Tap(kFinaleSkip);
  EXPECT_FALSE(Shown(kFinale));
  EXPECT_TRUE(MenuShown());

  ReloadMenu();
  EXPECT_FALSE(Shown(kFinale)) << "once only";
  EXPECT_TRUE(MenuShown());
}

TEST_F(FinaleTest, AgainAfterTheWinPlaysTheLevelAndTheFinaleWaitsForTheMenu) {
  WinTheLastLevel();
  Tap("Again");
  EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Play);
  h.StepSeconds(3);
  EXPECT_FALSE(Shown(kFinale)) << "never in a level";
  EXPECT_EQ(Stored(progress::kFinaleSeenKey), -1);
  Tap("Pause");
  Tap("Home");
  ASSERT_EQ(h.world.ActiveScene(), vocab::scene::Menu);
  EXPECT_TRUE(Shown(kFinale));
}

// The numbers are the stored ones, whatever the manager holds: the sum of the bests, the stars
// of 90 (each level's as the records count them), the Seconds record as h:mm, the ships owned.
TEST_F(FinaleTest, TheSummaryReadsTheStoredKeys) {
  Store(vocab::key::Lock, rules::kLevels + 1);
  Store(progress::BestKey(1), 900);
  Store(progress::BestKey(2), 15250);
  Store(progress::BestKey(30), 4000);
  Store(progress::StarsKey(1), 3);
  Store(progress::StarsKey(2), 1);
  Store(progress::StarsKey(30), 2);
  Store(progress::kSecondsKey, 3725);
  Store(vocab::key::UnlockPlayer3, 1);
  Store(vocab::key::UnlockPlayer5, 1);
  Store(vocab::key::Player, 3);
  M().Player = 3;
  ReloadMenu();
  ASSERT_TRUE(Shown(kFinale));
  EXPECT_EQ(TextOf("Finale score"), "20150");
  EXPECT_EQ(TextOf("Finale stars"), "6 / 90");
  EXPECT_EQ(TextOf("Finale time"), "1:02");
  EXPECT_EQ(TextOf("Finale ships"), "3 / 5");
  EXPECT_EQ(h.world.FindComponent<Image>("Finale ship")->sprite, "ship3") << "the selected ship";
}

TEST_F(FinaleTest, WonByItsBestScoreAloneItShowsToo) {
  Store(progress::BestKey(rules::kLevels), 10);  // a copy that won it and stored no Lock yet
  ReloadMenu();
  EXPECT_TRUE(Shown(kFinale));
}

TEST_F(FinaleTest, NoFinaleBeforeTheLastLevelIsWonOrOnceSeen) {
  struct Case {
    int lock, best30, seen;
  };
  for (const Case c : {Case{rules::kLevels, 0, 0}, Case{1, 0, 0}, Case{rules::kLevels + 1, 0, 1},
                       Case{rules::kLevels, 500, 1}}) {
    SCOPED_TRACE(c.lock * 100 + c.seen);
    Store(vocab::key::Lock, c.lock);
    Store(progress::BestKey(rules::kLevels), c.best30);
    Store(progress::kFinaleSeenKey, c.seen);
    ReloadMenu();
    EXPECT_FALSE(Shown(kFinale));
    EXPECT_TRUE(MenuShown());
  }
}

// The ship flies up and off the top of the screen, then the summary, then the credits roll up,
// and the finale closes itself back to the menu.
TEST_F(FinaleTest, ItPlaysThroughAndClosesItself) {
  Store(vocab::key::Lock, rules::kLevels + 1);
  ReloadMenu();
  Finale* f = TheFinale();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Now(), Finale::Phase::Flight);
  const Ref<Image> ship = h.world.FindComponent<Image>("Finale ship");
  const float from = Place(ship->rect, h.world.Area()).y;
  h.StepSeconds(Finale::kFlightSeconds - 0.1);
  const ScreenBox late = Place(ship->rect, h.world.Area());
  EXPECT_LT(late.y + late.h, 0) << "off the top, from " << from;
  h.StepSeconds(3);
  EXPECT_EQ(f->Now(), Finale::Phase::Summary);
  EXPECT_EQ(h.world.FindComponent<Text>("Finale ships")->color.a, 1) << "its last line in";
  h.StepSeconds(Finale::kSummaryEnds - Finale::kFlightSeconds - 2.5);
  EXPECT_EQ(f->Now(), Finale::Phase::Credits);
  const Ref<Text> first = h.world.FindComponent<Text>("Finale credits 1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, "STARWAKE");
  const float rising = first->rect.offset.y;
  h.StepSeconds(1);
  EXPECT_LT(first->rect.offset.y, rising) << "the credits roll up";
  EXPECT_FALSE(MenuShown());
  h.StepSeconds(60);
  EXPECT_FALSE(Shown(kFinale));
  EXPECT_TRUE(MenuShown());
}

class FinaleKeys : public FinaleTest, public ::testing::WithParamInterface<Key> {};

// Each closes it and nothing more: Escape and B do not go on to close the records too.
TEST_P(FinaleKeys, CloseItOverTheRecords) {
  Store(vocab::key::Lock, rules::kLevels + 1);
  Store(progress::kFinaleSeenKey, 1);
  ReloadMenu();
  Tap("Records-button");
  Tap(kRecordsFinale);
  ASSERT_TRUE(Shown(kFinale));
  EXPECT_FALSE(Shown("Records panel")) << "hidden under it";
  h.StepSeconds(1);
  h.input.keys.Add(GetParam());
  h.Step(2);
  EXPECT_FALSE(Shown(kFinale));
  EXPECT_TRUE(Shown("Records panel"));
}

INSTANTIATE_TEST_SUITE_P(Keys, FinaleKeys,
                         ::testing::Values(Key::Return, Key::Space, Key::Escape, Key::PadA,
                                           Key::PadB));

// FINALE stands beside BACK once the last level is won, by Lock or by its best; before that
// BACK stands alone in the middle as it always did.
TEST_F(FinaleTest, RecordsOfferItOnlyOnceTheLastLevelIsWon) {
  Store(progress::kFinaleSeenKey, 1);
  struct Case {
    int lock, best30;
    bool offered;
  };
  for (const Case c : {Case{1, 0, false}, Case{rules::kLevels, 0, false},
                       Case{rules::kLevels + 1, 0, true}, Case{rules::kLevels, 300, true}}) {
    SCOPED_TRACE(c.lock);
    Store(vocab::key::Lock, c.lock);
    Store(progress::BestKey(rules::kLevels), c.best30);
    Tap("Records-button");
    EXPECT_EQ(Shown(kRecordsFinale), c.offered);
    const Vec2 back = h.world.FindComponent<Button>("Records close")->rect.offset;
    EXPECT_EQ(back.x, c.offered ? Records::kCloseBeside.offset.x : Records::kCloseAlone.offset.x);
    Tap("Records close");
  }
  Tap("Records-button");
  Tap(kRecordsFinale);
  EXPECT_TRUE(Shown(kFinale));
  Tap(kFinaleSkip);
  EXPECT_TRUE(Shown("Records panel")) << "back where it was opened";
}

// The click of a close follows the sound switch, as every button's does.
TEST_F(FinaleTest, ATapClosesItWithTheClickOnlyWhileTheSoundIsOn) {
  for (int sound : {0, 1}) {
    SCOPED_TRACE(sound);
    Store(vocab::key::Lock, rules::kLevels + 1);
    Store(progress::kFinaleSeenKey, 0);
    M().Sound = sound;
    ReloadMenu();
    ASSERT_TRUE(Shown(kFinale));
    const Ref<AudioSource> click = h.world.FindComponent<AudioSource>(vocab::name::Bulletaudio);
    const int before = click->PlayCount();
    Tap(kFinaleSkip);
    EXPECT_FALSE(Shown(kFinale));
    EXPECT_EQ(click->PlayCount(), before + (sound == 0 ? 1 : 0));
  }
}

}  // namespace
}  // namespace sw::test
