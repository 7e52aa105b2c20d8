// A level played in a bare scene with stand-in enemies: what it counts, the stars and best its
// win stores, the gems they pay, and the records of every ending.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/ManagerTemplate.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "progress/Keys.h"
#include "progress/Stars.h"
#include "support/Harness.h"
#include "support/TempFolder.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// What happens in one level: of `came` enemies, `destroyed` are shot down and `escaped` leave at
// the bottom edge (the rest are still there at the end); the ship takes `damage` in `hits` equal
// hits a frame apart, and then `heal`.
struct Play {
  int came = 10;
  int destroyed = 10;
  int escaped = 0;
  float damage = 0;
  int hits = 3;
  float heal = 0;
  int score = 500;
  LevelAssists assists = {};  // as the level's launch and the lose panel set them
};

enum class End { Win, Loss, Leave };

// The real manager in a bare level scene, with a folder for its settings when one is given.
class Copy {
 public:
  explicit Copy(const std::optional<fs::path>& dir = std::nullopt) {
    LimitStoredKeys(h.settings);
    if (dir) h.settings.Open(dir);
    h.world.RegisterScene("Test start", [](World& w) { BuildManager(w); });
    h.world.RegisterScene("Test level", [](World&) {});
    h.world.RegisterScene("Elsewhere", [](World&) {});
    h.world.OpenScene("Test start");
    h.Step();
    manage = FindManage(h.world);
    manage->StopSequences();  // no splash
    h.Step();
  }

  // Plays level `level` as `play` says, to its ending; one frame later its panel has started.
  void Run(int level, const Play& play, End end = End::Win) {
    h.world.SetTimeScale(1);  // as AGAIN does after a lost level's panel
    h.world.LoadScene("Test level");
    h.Step();
    manage->Level = level;
    manage->Life = 300;
    manage->Score = 0;
    manage->Myplayer = h.world.Create("Ship");
    manage->BeginLevel(kWaves);  // as the director does in its first frame
    manage->Assists = play.assists;
    std::vector<ObjectRef> enemies;
    for (int i = 0; i < play.came; ++i) {
      ObjectRef e = h.world.Create("Enemy");
      e->SetTag(vocab::tag::Enemy);
      e->transform.SetPosition({0, 2, 0});
      enemies.push_back(e);
    }
    h.Step();
    for (int i = 0; i < play.destroyed + play.escaped; ++i) {
      // An enemy that leaves is at the bottom edge when it goes.
      if (i >= play.destroyed) enemies[i]->transform.SetPosition({0, rules::field::kBottomEdge - 1, 0});
      h.world.Remove(enemies[i]);
    }
    h.Step();
    for (int i = 0; i < play.hits; ++i) {
      manage->Life -= play.damage / static_cast<float>(play.hits);
      h.Step();
    }
    manage->Life += play.heal;
    manage->Score = play.score;
    h.StepSeconds(2);
    switch (end) {
      case End::Win:
        manage->Endgame();
        h.StepSeconds(3.1);
        break;
      case End::Loss:
        manage->Losegame();
        h.StepSeconds(1.6);
        break;
      case End::Leave:
        h.world.LoadScene("Elsewhere");
        h.Step(2);
        break;
    }
  }

  int Stored(const std::string& key) const { return h.settings.GetInt(key, -1); }
  bool Shown(std::string_view name) const { return static_cast<bool>(h.world.Find(name)); }

  static constexpr int kWaves = 7;
  Harness h;
  Ref<Manage> manage;
};

// Two stars ask for four in five destroyed, three for that and at most 100 life points lost.
TEST(LevelResult, StarsBestAndGemsFollowTheTable) {
  struct Case {
    const char* name;
    Play play;
    int stars;
  };
  const Case cases[] = {
      {"all destroyed, untouched", {.score = 750}, 3},
      {"four in five and a third of the bar", {.destroyed = 8, .escaped = 2, .damage = 100}, 3},
      {"four in five and a point more", {.destroyed = 8, .escaped = 2, .damage = 101}, 2},
      {"all destroyed, badly hurt", {.damage = 240, .score = 40}, 2},
      {"a heal does not undo the damage", {.damage = 150, .heal = 100}, 2},
      {"enemies that got away are not destroyed", {.destroyed = 7, .escaped = 3}, 1},
      {"enemies still there are not destroyed", {.destroyed = 7}, 1},
      {"nothing came: nothing was missed", {.came = 0, .destroyed = 0, .score = 0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Copy copy;
    copy.Run(4, c.play);
    ASSERT_TRUE(copy.Shown(vocab::name::Winmenu));
    const progress::LevelResult& r = copy.manage->Result;
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.counts.came, c.play.came);
    EXPECT_EQ(r.counts.destroyed, c.play.destroyed);
    EXPECT_EQ(r.stars, c.stars);
    EXPECT_EQ(copy.Stored(progress::StarsKey(4)), c.stars);
    EXPECT_EQ(r.newBest, c.play.score > 0);
    EXPECT_EQ(copy.Stored(progress::BestKey(4)), c.play.score > 0 ? c.play.score : -1);
    // The first win's 25, whatever its stars.
    EXPECT_EQ(copy.manage->Gem, 25);
    EXPECT_EQ(copy.Stored(std::string(vocab::key::Gem)), copy.manage->Gem);
    EXPECT_EQ(copy.Stored(progress::kWinsKey), 1);
    EXPECT_EQ(copy.Stored(progress::kKillsKey), c.play.destroyed > 0 ? c.play.destroyed : -1);
    EXPECT_EQ(copy.Stored(progress::StarsKey(3)), -1) << "another level's stars";
  }
}

// A continue costs a win its stars, not the win, its gems or its best; the slow
// game costs nothing. The win panel names what was used, under stars shown unearned.
TEST(LevelResult, AContinueCostsTheStarsOnlyAndTheWinPanelNamesTheAssists) {
  struct Case {
    const char* line;  // none: the panel as it always was
    LevelAssists assists;
    int stars;
  };
  const Case cases[] = {
      {nullptr, {}, 3},
      {"SLOWER GAME", {.slower = true}, 3},
      {"CONTINUED", {.continued = true}, 0},
      {"SLOWER GAME \u00b7 CONTINUED", {.slower = true, .continued = true}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "no assist");
    Copy copy;
    copy.Run(4, {.score = 750, .assists = c.assists});
    ASSERT_TRUE(copy.Shown(vocab::name::Winmenu));
    const progress::LevelResult& r = copy.manage->Result;
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.stars, c.stars);
    EXPECT_EQ(copy.Stored(progress::StarsKey(4)), c.stars > 0 ? c.stars : -1);
    EXPECT_EQ(copy.Stored(progress::BestKey(4)), 750);
    EXPECT_EQ(copy.Stored(std::string(vocab::key::Lock)), 5);
    EXPECT_EQ(copy.manage->Gem, 25);
    EXPECT_EQ(copy.Stored(progress::kWinsKey), 1);
    const Ref<Image> stars = copy.h.world.FindComponent<Image>("Stars line");
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->sprite, "ui-stars-" + std::to_string(c.stars));
    const Ref<Text> line = copy.h.world.FindComponent<Text>("Assists line");
    EXPECT_EQ(static_cast<bool>(line), c.line != nullptr);
    if (line && c.line) {
      EXPECT_EQ(line->text, c.line);
    }
  }
}

TEST(LevelResult, ABestAndStarsAreNeverLoweredAndPayNoGems) {
  struct Replay {
    Play play;
    bool newBest;
    int best;
    int stars;   // stored
    int gained;  // gems: 25 for the first win, 5 for each after it, whatever the stars
  };
  const Play twoStars{.damage = 150, .score = 900};
  const Replay replays[] = {
      {twoStars, true, 900, 2, 25},
      {{.destroyed = 5, .score = 700}, false, 900, 2, 5},        // one star, a lower score
      {{.score = 1200}, true, 1200, 3, 5},                        // the third star
      {{.score = 1200}, false, 1200, 3, 5},                       // as good, no better
      {{.destroyed = 6, .damage = 299, .score = 1300}, true, 1300, 3, 5},
  };
  Copy copy;
  int gems = 0;
  for (const Replay& r : replays) {
    SCOPED_TRACE(r.best);
    copy.Run(2, r.play);
    EXPECT_EQ(copy.manage->Result.newBest, r.newBest);
    EXPECT_EQ(copy.manage->Result.best, r.best);
    EXPECT_EQ(copy.Stored(progress::BestKey(2)), r.best);
    EXPECT_EQ(copy.Stored(progress::StarsKey(2)), r.stars);
    gems += r.gained;
    EXPECT_EQ(copy.manage->Gem, gems);
  }
  EXPECT_EQ(copy.Stored(progress::kWinsKey), 5);
}

// Two copies on one folder both win a level for the first time, with two and three stars: the
// stars merge as the larger, and the first win is paid once, whoever saves first, the other as
// a replay.
class TwoCopiesWins : public TempFolderTest {};

TEST_F(TwoCopiesWins, PayTheFirstWinOnceInEitherOrder) {
  const Play two{.damage = 150, .score = 600};
  const Play three{.score = 800};
  for (const bool twoFirst : {true, false}) {
    SCOPED_TRACE(twoFirst ? "two stars saved first" : "three stars saved first");
    fs::remove(dir_ / "settings.ini");
    Copy a(dir_), b(dir_);
    a.Run(1, twoFirst ? two : three);
    b.Run(1, twoFirst ? three : two);
    Copy reader(dir_);
    EXPECT_EQ(reader.Stored(progress::StarsKey(1)), 3);
    EXPECT_EQ(reader.Stored(progress::BestKey(1)), 800);
    EXPECT_EQ(reader.Stored(std::string(vocab::key::Gem)), 25 + 5);
    EXPECT_EQ(reader.Stored(progress::kWinsKey), 2);
    EXPECT_EQ(b.manage->Gem, 25 + 5) << "the copy that saved last shows it";
  }
}

// A level lost or left adds its kills and seconds and no win, and stores no stars or best.
TEST(LevelResult, ALossOrALeaveCountsKillsAndSecondsOnly) {
  struct Case {
    const char* name;
    End end;
    const char* panel;
  };
  const Case cases[] = {
      {"lost", End::Loss, vocab::name::Losemenu.data()},
      {"left for another scene", End::Leave, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Copy copy;
    const double before = copy.h.world.GameSeconds();
    copy.Run(6, {.came = 9, .destroyed = 4, .escaped = 1, .damage = 300}, c.end);
    const double played = copy.h.world.GameSeconds() - before;
    if (c.panel) {
      EXPECT_TRUE(copy.Shown(c.panel));
    }
    EXPECT_FALSE(copy.manage->Result.won);
    EXPECT_EQ(copy.manage->Result.stars, 0);
    EXPECT_EQ(copy.Stored(progress::kKillsKey), 4);
    EXPECT_NEAR(copy.Stored(progress::kSecondsKey), played, 1.5);
    EXPECT_EQ(copy.Stored(progress::kWinsKey), -1);
    EXPECT_EQ(copy.Stored(progress::StarsKey(6)), -1);
    EXPECT_EQ(copy.Stored(progress::BestKey(6)), -1);
    EXPECT_EQ(copy.manage->Gem, 0);
    // The next level starts its own counts; the one before is not counted again.
    copy.Run(6, {.came = 2, .destroyed = 2});
    EXPECT_EQ(copy.Stored(progress::kKillsKey), 4 + 2);
    EXPECT_EQ(copy.Stored(progress::kWinsKey), 1);
  }
}

TEST(LevelResult, TheWaveReachedIsTheDirectorsLatest) {
  Copy copy;
  copy.h.world.LoadScene("Test level");
  copy.h.Step();
  copy.manage->BeginLevel(9);
  EXPECT_EQ(WaveLine(copy.manage->Result.counts), "");
  for (int wave : {2, 3, 4}) copy.manage->ReachWave(wave);
  copy.manage->Myplayer = copy.h.world.Create("Ship");
  copy.manage->Losegame();
  copy.manage->ReachWave(5);  // the formations go on after the ship is lost
  copy.h.StepSeconds(1.6);
  EXPECT_EQ(WaveLine(copy.manage->Result.counts), "WAVE 4 OF 9");
}

TEST(StarsFor, ALevelNotWonEarnsNone) {
  EXPECT_EQ(progress::StarsFor(false, {.came = 10, .destroyed = 10}), 0);
  EXPECT_EQ(progress::StarsFor(true, {.came = 10, .destroyed = 10}), progress::kMaxStars);
}

// Two stars ask for four in five of what came at any count, not only at ten: just under the
// share is one star, on it three (no damage taken).
TEST(StarsFor, TheSecondStarAsksForFourInFiveAtAnyCount) {
  struct Case {
    int came, destroyed, stars;
  };
  const Case cases[] = {{5, 4, 3},      {5, 3, 1},    {4, 3, 1},    {9, 8, 3},
                        {9, 7, 1},      {100, 80, 3}, {100, 79, 1}, {1000, 800, 3},
                        {1000, 799, 1}, {1, 1, 3},    {1, 0, 1},    {0, 0, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(progress::StarsFor(true, {.came = c.came, .destroyed = c.destroyed}), c.stars)
        << c.destroyed << " of " << c.came;
}

TEST(WaveLine, SaysHowFarTheLevelGot) {
  struct Case {
    int wave, waves;
    const char* line;
  };
  const Case cases[] = {{4, 9, "WAVE 4 OF 9"}, {1, 1, "WAVE 1 OF 1"}, {0, 6, "WAVE 1 OF 6"},
                        {12, 9, "WAVE 9 OF 9"}, {3, 0, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(WaveLine({.wave = c.wave, .waves = c.waves}), c.line) << c.line;
}

}  // namespace
}  // namespace sw::test
