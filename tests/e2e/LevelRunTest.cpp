#include <gtest/gtest.h>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

std::vector<std::string> LevelArgs(const TempDir& data, int level, bool autoplay, int seed) {
  std::vector<std::string> args{"--headless", "--level", std::to_string(level), "--ship", "1",
                                "--seed", std::to_string(seed), "--data-dir", data.String(),
                                "--report", "json"};
  if (autoplay) args.push_back("--autoplay");
  return args;
}

// Everything but the wall clock.
std::string WithoutWallTime(const std::string& json) {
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
  EXPECT_EQ(Field(r.out, "gems"), "25");
  EXPECT_EQ(Field(r.out, "lock"), "2");
  std::ifstream ini(data.Path() / "settings.ini");
  std::stringstream text;
  text << ini.rdbuf();
  EXPECT_NE(text.str().find("Gem=25"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Lock=2"), std::string::npos) << text.str();
}

TEST(LevelRun, TheSameSeedPlaysTheSameGame) {
  for (int level : {1, 3}) {
    SCOPED_TRACE(level);
    TempDir first, second;
    const Result a = RunGame(LevelArgs(first, level, true, 7));
    const Result b = RunGame(LevelArgs(second, level, true, 7));
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(WithoutWallTime(a.out), WithoutWallTime(b.out));
    EXPECT_NE(Field(a.out, "outcome"), "running");
  }
}

TEST(LevelRun, ALevelWithNoInputEndsWithinItsTimeLimit) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    TempDir data;
    std::vector<std::string> args = LevelArgs(data, level, false, 3);
    args.insert(args.end(), {"--seconds", "400"});
    const Result r = RunGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string outcome = Field(r.out, "outcome");
    EXPECT_TRUE(outcome == "won" || outcome == "lost") << r.out;
    EXPECT_LT(std::stod(Field(r.out, "game_seconds")), 400.0);
  }
}

TEST(LevelRun, BossLevelsAreWonByThePilotAndLostWithoutInput) {
  for (int level : {5, 10, 15}) {
    SCOPED_TRACE(level);
    for (const bool autoplay : {true, false}) {
      TempDir data;
      const Result r = RunGame(LevelArgs(data, level, autoplay, 1));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(Field(r.out, "outcome"), autoplay ? "won" : "lost") << r.out;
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
  EXPECT_EQ(Field(r.out, "frames"), "600");
}

}  // namespace
}  // namespace sw::e2e
