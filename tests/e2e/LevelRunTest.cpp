/*
 * Each test runs the game headless through RunGame and judges it from outside, by its exit code,
 * its JSON report, stderr and the settings.ini left in the data directory. LevelArgs builds the
 * common command line, and tests append further options such as a time limit before the run.
 * Progress is stored in the data directory, so runs that must not influence each other get a
 * TempDir of their own. Seeds are fixed, which is what lets the tests expect definite outcomes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

std::vector<std::string> LevelArgs(const TempDir& data, int level, bool autoplay, int seed) {
  std::vector<std::string> args{"--headless", "--level", std::to_string(level), "--ship", "1",
                                "--seed", std::to_string(seed), "--data-dir", data.String(),
                                "--report", "json"};
  // Without this flag nobody flies the ship, which is how the tests get their unattended runs.
  if (autoplay) args.push_back("--autoplay");
  return args;
}

// Everything but the wall clock.
std::string WithoutWallTime(const std::string& json) {
  // The cut runs from the key up to the comma after its value, and that comma stays:
  // {"a":1,"wall_seconds":0.5,"b":2} becomes {"a":1,,"b":2}. That is no longer valid JSON, but
  // serves for comparing two reports cut alike. The key must be present with a comma after it,
  // else substr throws std::out_of_range.
  const auto at = json.find("\"wall_seconds\":");
  const auto end = json.find(',', at);
  return json.substr(0, at) + json.substr(end);
}

TEST(LevelRun, ThePilotWinsLevelOneAndTheRewardIsStored) {
  TempDir data;
  const Result r = RunGame(LevelArgs(data, 1, true, 1));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Field(r.out, "outcome"), "won") << r.out;
  EXPECT_EQ(Field(r.out, "level"), "1");
  EXPECT_GT(std::stoi(Field(r.out, "score")), 0);
  // The first win's 25 gems; its stars are stored and pay nothing.
  const int stars = std::stoi(Field(r.out, "stars"));
  EXPECT_GE(stars, 1);
  EXPECT_LE(stars, 3);
  const std::string gems = "25";
  EXPECT_EQ(Field(r.out, "gems"), gems);
  EXPECT_EQ(Field(r.out, "lock"), "2");
  EXPECT_EQ(Field(r.out, "best"), Field(r.out, "score"));
  std::ifstream ini(data.Path() / "settings.ini");
  std::stringstream text;
  text << ini.rdbuf();
  // A braced list in a range-for needs one element type, hence the std::string around the plain
  // literals. The newline added to the search ends the value, so "Lock=2" is not found in
  // "Lock=25".
  for (const std::string& line : {"Gem=" + gems, std::string("Lock=2"),
                                  "Best1=" + Field(r.out, "score"), "Stars1=" + std::to_string(stars),
                                  std::string("Wins=1"), "Kills=" + Field(r.out, "destroyed")})
    EXPECT_NE(text.str().find(line + "\n"), std::string::npos) << line << " in " << text.str();
}

// The report names the sector of the level played, at the sectors' edges; a run that played no
// level names none.
TEST(LevelRun, TheReportNamesTheSectorOfTheLevelPlayed) {
  // Level 10 still belongs to sector 1 and level 11 opens sector 2; 21 opens sector 3.
  const std::pair<int, const char*> cases[] = {{1, "1"}, {10, "1"}, {11, "2"}, {21, "3"}};
  for (const auto& [level, sector] : cases) {
    SCOPED_TRACE(level);
    TempDir data;
    std::vector<std::string> args = LevelArgs(data, level, true, 1);
    args.insert(args.end(), {"--seconds", "2"});
    const Result r = RunGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Field(r.out, "level"), std::to_string(level)) << r.out;
    EXPECT_EQ(Field(r.out, "sector"), sector) << r.out;
  }
  TempDir data;
  const Result menu = RunGame({"--headless", "--seconds", "2", "--seed", "1", "--data-dir",
                               data.String(), "--report", "json"});
  ASSERT_EQ(menu.exitCode, 0) << menu.err;
  EXPECT_EQ(menu.out.find("\"sector\""), std::string::npos) << menu.out;
}

TEST(LevelRun, TheSameSeedPlaysTheSameGame) {
  for (int level : {1, 3}) {
    SCOPED_TRACE(level);
    TempDir first, second;
    const Result a = RunGame(LevelArgs(first, level, true, 7));
    const Result b = RunGame(LevelArgs(second, level, true, 7));
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(WithoutWallTime(a.out), WithoutWallTime(b.out));
    // Both games must have run to their end, so the equality above covers whole games and not just
    // their openings.
    EXPECT_NE(Field(a.out, "outcome"), "running");
  }
}

// A ship left alone ends the first levels well within the time limit, with a star at most, and
// loses from the third on.
TEST(LevelRun, AShipLeftAloneEarnsAStarAtMostAndLosesFromLevelThree) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    TempDir data;
    std::vector<std::string> args = LevelArgs(data, level, false, 3);
    // The limit is a bound for a game that would not end: it would be reported as "running" and
    // fail the outcome check below.
    args.insert(args.end(), {"--seconds", "400"});
    const Result r = RunGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string outcome = Field(r.out, "outcome");
    EXPECT_TRUE(outcome == "won" || outcome == "lost") << r.out;
    EXPECT_LT(std::stod(Field(r.out, "game_seconds")), 400.0);
    EXPECT_LE(std::stoi(Field(r.out, "stars")), 1) << r.out;
    if (level >= 3) {
      EXPECT_EQ(outcome, "lost") << r.out;
    }
  }
}

TEST(LevelRun, BossLevelsAreWonByThePilotAndLostWithoutInput) {
  for (int level : {5, 10, 15}) {
    SCOPED_TRACE(level);
    for (const bool autoplay : {true, false}) {
      // Made anew for each run, so the progress stored by the piloted win is not there for the
      // unattended one.
      TempDir data;
      const Result r = RunGame(LevelArgs(data, level, autoplay, 1));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(Field(r.out, "outcome"), autoplay ? "won" : "lost") << r.out;
    }
  }
}

// A level with a boss names it in the report from the start, as its life bar will; others do not.
TEST(LevelRun, TheReportOfABossLevelNamesItsBoss) {
  // An empty name stands for a level without a boss, for which the key itself must be absent from
  // the report.
  for (const auto& [level, boss] : {std::pair{20, "BROADSIDE"}, std::pair{19, ""}}) {
    SCOPED_TRACE(level);
    TempDir data;
    std::vector<std::string> args = LevelArgs(data, level, false, 1);
    args.insert(args.end(), {"--seconds", "2"});
    const Result r = RunGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    if (*boss)
      EXPECT_EQ(Field(r.out, "boss"), boss) << r.out;
    else
      EXPECT_EQ(r.out.find("\"boss\""), std::string::npos) << r.out;
  }
}

// A copy of the shipped assets with one level file damaged: that level and those after it cannot
// be started, and the file and the place are named; the levels before it still play.
TEST(LevelRun, ABrokenLevelFileIsNamedAndItsLevelDoesNotStart) {
  namespace fs = std::filesystem;
  struct Case {
    std::string text;  // of level04.json
    // What stderr says after the file's name; it is searched for as a part, so a beginning is
    // enough, as with the 400-digit number.
    std::string said;
  };
  const std::string vee = R"("waves": [{"formation": "vee"}])";
  // The numbers fail at different stages: 1e400 and the 400 digits exceed what a double can hold
  // (about 1.8e308), 1e300 fits one but not the range 0 to 100, and 99.999 is in range but not
  // whole.
  const Case cases[] = {
      {R"({"waves": [{"formation": 7}]})", "waves[0].formation: expected a string, found number"},
      {R"({"bonus_chance": 1e400, )" + vee + "}", "bonus_chance: number out of range '1e400'"},
      {R"({"bonus_chance": -1e400, )" + vee + "}", "bonus_chance: number out of range '-1e400'"},
      {R"({"bonus_chance": )" + std::string(400, '1') + ", " + vee + "}",
       "bonus_chance: number out of range '1111"},
      {R"({"bonus_chance": 1e300, )" + vee + "}", "bonus_chance: expected 0 to 100, found 1e+300"},
      {R"({"bonus_chance": 99.999, )" + vee + "}",
       "bonus_chance: expected a whole number, found 99.999"},
      {R"({"timed_bonus": 5, "timed_bonus": 6, )" + vee + "}", "timed_bonus: duplicate key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    TempDir assets, data;
    fs::copy(STARWAKE_SOURCE_ASSETS, assets.Path(), fs::copy_options::recursive);
    // Opening the stream truncates the copied file, so the copy has to come first; it also creates
    // the levels directory.
    std::ofstream(assets.Path() / "levels" / "level04.json") << c.text;
    const std::string env = "STARWAKE_ASSETS=" + assets.String();

    // Level 5's own file is intact, yet its refusal must name level04.json as the cause.
    for (int level : {4, 5}) {
      const Result broken = RunGame(LevelArgs(data, level, true, 1), env);
      EXPECT_EQ(broken.exitCode, kLevelRefusedExit) << "the level's files bar it, not the arguments";
      // One newline means the refusal is the only line on stderr.
      EXPECT_EQ(std::count(broken.err.begin(), broken.err.end(), '\n'), 1) << broken.err;
      EXPECT_NE(broken.err.find("--level " + std::to_string(level) +
                                " cannot be played: levels/level04.json: " + c.said),
                std::string::npos)
          << broken.err;
    }

    // Five seconds are enough to show that these levels start; "running" at the limit is the
    // expected outcome, with exit code 0.
    for (int level : {1, 3}) {
      std::vector<std::string> args = LevelArgs(data, level, true, 1);
      args.insert(args.end(), {"--seconds", "5"});
      const Result before = RunGame(args, env);
      EXPECT_EQ(before.exitCode, 0) << before.err;
      EXPECT_EQ(Field(before.out, "outcome"), "running");
      EXPECT_NE(before.err.find("levels/level04.json: " + c.said), std::string::npos)
          << "said at start too: " << before.err;
    }
  }
}

TEST(LevelRun, ATimeLimitEndsARunningLevel) {
  TempDir data;
  std::vector<std::string> args = LevelArgs(data, 2, true, 1);
  args.insert(args.end(), {"--seconds", "10"});
  const Result r = RunGame(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Field(r.out, "outcome"), "running");
  // Headless time advances 60 frames to the second, so 10 seconds give 10 * 60 = 600 frames
  // however long the run really takes.
  EXPECT_EQ(Field(r.out, "frames"), "600");
}

}  // namespace
}  // namespace sw::e2e
