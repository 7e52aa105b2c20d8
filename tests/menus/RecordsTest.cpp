// The records panel: what the stored keys say, read each time it opens.
#include <set>
#include <string>
#include <vector>

#include "menus/MenuFixture.h"
#include "menus/Records.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "progress/Keys.h"

namespace sw::test {
namespace {

TEST(PlayTime, MinutesAndSecondsBelowAnHourThenHoursAndMinutes) {
  struct Case {
    int seconds;
    const char* clock;
    bool hours;
  };
  for (const Case c :
       {Case{0, "0:00", false}, Case{7, "0:07", false}, Case{59, "0:59", false},
        Case{60, "1:00", false}, Case{754, "12:34", false}, Case{3599, "59:59", false},
        Case{3600, "1:00", true}, Case{3659, "1:00", true}, Case{3660, "1:01", true},
        Case{36000 + 59 * 60 + 59, "10:59", true}, Case{-30, "0:00", false}}) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(PlayTime(c.seconds), c.clock);
    EXPECT_EQ(PlayTimeInHours(c.seconds), c.hours);
  }
}

class RecordsPanel : public MenuTest {
 protected:
  void Store(std::string_view key, int value) { h.settings.SetInt(key, value); }
  std::string Best(int level) { return TextOf("Records best " + std::to_string(level)); }
};

TEST_F(RecordsPanel, ShowsTheStoredRecordsAndReadsThemAgainAtEveryOpening) {
  M().Lock = 5;  // levels 1 to 4 won
  ReloadMenu();
  // Stored after the menu started: the panel reads them when it opens, not before.
  const int stars[] = {0, 3, 1, 0, 2};
  for (int level = 1; level <= 4; ++level) Store(progress::StarsKey(level), stars[level]);
  Store(progress::BestKey(1), 900);
  Store(progress::BestKey(2), 15250);
  Store(progress::BestKey(4), 0);
  Store(progress::BestKey(7), 500);  // not won: nothing to show
  Store(progress::kWinsKey, 6);
  Store(progress::kBossesKey, 1);
  Store(progress::kKillsKey, 321);
  Store(progress::kSecondsKey, 3725);

  Tap("Records-button");
  ASSERT_TRUE(Shown("Records panel"));
  EXPECT_EQ(TextOf("Records stars"), "6 / 90");
  EXPECT_EQ(TextOf("Records wins"), "6");
  EXPECT_EQ(TextOf("Records bosses"), "1");
  EXPECT_EQ(TextOf("Records kills"), "321");
  EXPECT_EQ(TextOf("Records time"), "1:02");
  EXPECT_EQ(TextOf("Records time caption"), Records::kHours);
  EXPECT_EQ(Best(1), "900");
  EXPECT_EQ(Best(2), "15250");
  EXPECT_EQ(Best(3), Records::kNoScore) << "won before best scores were kept";
  EXPECT_EQ(Best(4), "0");
  for (int level : {5, 7, 30}) EXPECT_EQ(Best(level), Records::kNoScore) << level;
  EXPECT_EQ(h.world.FindComponent<Text>("Records best 1")->color.a, 1);
  EXPECT_EQ(h.world.FindComponent<Text>("Records best 7")->color.a, Records::kFaded);

  Tap("Records close");
  EXPECT_FALSE(Shown("Records panel"));
  Store(progress::kKillsKey, 400);
  Store(progress::kSecondsKey, 75);
  Store(progress::StarsKey(3), 3);
  Store(progress::BestKey(1), 1200);
  Tap("Records-button");
  EXPECT_EQ(TextOf("Records kills"), "400");
  EXPECT_EQ(TextOf("Records time"), "1:15");
  EXPECT_EQ(TextOf("Records time caption"), Records::kMinutes);
  EXPECT_EQ(TextOf("Records stars"), "9 / 90");
  EXPECT_EQ(Best(1), "1200");
}

TEST_F(RecordsPanel, ANewPlayerSeesNothingButZeros) {
  Tap("Records-button");
  EXPECT_EQ(TextOf("Records stars"), "0 / 90");
  for (const char* line : {"Records wins", "Records bosses", "Records kills"})
    EXPECT_EQ(TextOf(line), "0") << line;
  EXPECT_EQ(TextOf("Records time"), "0:00");
  for (int level = 1; level <= rules::kLevels; ++level) EXPECT_EQ(Best(level), Records::kNoScore);
}

// The button stands in the main menu's bottom row: it goes with that row under every panel, and
// back and Escape bring the row back whole.
TEST_F(RecordsPanel, OpensFromTheMainMenuAndClosesByBackOrEscape) {
  const std::string_view row[] = {vocab::name::Playbutton,         vocab::name::LevelsButton,
                                  vocab::name::SelectPlayerButton, vocab::name::SoundButton,
                                  vocab::name::ExitButton,         "Records-button"};
  auto menuShown = [&](bool shown) {
    for (std::string_view b : row) EXPECT_EQ(Shown(b), shown) << b;
  };
  menuShown(true);
  EXPECT_FALSE(Shown("Records panel"));
  Tap("Records-button");
  EXPECT_TRUE(Shown("Records panel"));
  menuShown(false);
  Escape();
  EXPECT_FALSE(Shown("Records panel"));
  menuShown(true);
  for (std::string_view open : {vocab::name::LevelsButton, vocab::name::SelectPlayerButton}) {
    SCOPED_TRACE(open);
    Tap(open);
    menuShown(false);
    Escape();
    menuShown(true);
  }
  Tap("Records-button");
  Tap("Records close");
  EXPECT_FALSE(Shown("Records panel"));
  menuShown(true);
}

// A shelf that keeps the best runs of the levels it is told, and notes what it is asked to play.
struct Shelf final : ReplayShelf {
  bool HasBest(int level) const override { return kept.contains(level); }
  void WatchBest(int level) override { watched.push_back(level); }
  std::set<int> kept;
  std::vector<int> watched;
};

// WATCH stands under the best of each level whose best run is kept, as the panel finds it at
// each opening, and plays that level's run.
TEST_F(RecordsPanel, WatchStandsUnderTheBestsWhoseRunsAreKept) {
  Tap("Records-button");
  for (int level = 1; level <= rules::kLevels; ++level)
    EXPECT_FALSE(Shown("Watch " + std::to_string(level))) << "no shelf, no runs: " << level;
  Tap("Records close");

  Shelf shelf;
  shelf.kept = {1, 4, 30};
  M().Replays = &shelf;
  Tap("Records-button");
  for (int level = 1; level <= rules::kLevels; ++level)
    EXPECT_EQ(Shown("Watch " + std::to_string(level)), shelf.kept.contains(level)) << level;
  Tap("Watch 4");
  EXPECT_EQ(shelf.watched, std::vector<int>{4});

  Tap("Records close");
  shelf.kept = {2};
  Tap("Records-button");
  EXPECT_TRUE(Shown("Watch 2"));
  EXPECT_FALSE(Shown("Watch 1"));
  EXPECT_FALSE(Shown("Watch 4"));
  Tap("Records close");
  EXPECT_FALSE(Shown("Watch 2")) << "it goes with its panel";
}

}  // namespace
}  // namespace sw::test
