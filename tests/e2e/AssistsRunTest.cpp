// The assists as a player turns them on, in the data folder's settings.ini, played by the binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

std::vector<std::string> LevelArgs(const TempDir& data, int level, bool autoplay) {
  std::vector<std::string> args{"--headless", "--level",    std::to_string(level), "--ship",
                                "1",          "--seed",     "1",                   "--data-dir",
                                data.String(), "--report",  "json",                "--seconds"};
  args.push_back(autoplay ? "20" : "400");
  if (autoplay) args.push_back("--autoplay");
  return args;
}

// Twenty seconds of frames flown by the pilot: game time runs at the level's pace, and the report
// names the slow game only when it was used.
TEST(AssistsRun, TheSlowGameRunsALevelAtThreeQuartersAndTheReportSaysSo) {
  struct Case {
    const char* settings;
    double pace;
    const char* slower;  // the report's field
  };
  const Case cases[] = {{"", 1, ""}, {"SlowGame=1\n", 0.75, "true"}, {"Continues=1\n", 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    TempDir data;
    std::ofstream(data.Path() / "settings.ini") << c.settings;
    const Result r = RunGame(LevelArgs(data, 1, true));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Field(r.out, "outcome"), "running") << r.out;
    const double frames = std::stod(Field(r.out, "frames"));
    // The frame before the level's launch starts runs at 1 whatever the pace.
    EXPECT_NEAR(std::stod(Field(r.out, "game_seconds")), c.pace * frames / 60, 0.05) << r.out;
    EXPECT_EQ(Field(r.out, "slower"), c.slower);
    EXPECT_EQ(Field(r.out, "continued"), "");
  }
}

// A ship left alone on the last level is lost early; a script taps CONTINUE long after, while the
// panel holds the game, and the level goes on until the ship, still left alone, is lost again.
TEST(AssistsRun, AScriptedContinueTakesTheLevelOnToASecondLossThatEndsIt) {
  TempDir data;
  std::ofstream(data.Path() / "settings.ini") << "Continues=1\n";
  const Result once = RunGame(LevelArgs(data, 30, false));
  ASSERT_EQ(once.exitCode, 0) << once.err;
  ASSERT_EQ(Field(once.out, "outcome"), "lost") << once.out;
  EXPECT_EQ(Field(once.out, "continued"), "");
  const double lostAt = std::stod(Field(once.out, "game_seconds"));
  ASSERT_LT(lostAt, 60) << "the tap below comes after the first loss";

  TempDir again;
  std::ofstream(again.Path() / "settings.ini") << "Continues=1\n";
  const std::filesystem::path script = again.Path() / "continue.txt";
  std::ofstream(script) << "60 tap Continue\n";
  std::vector<std::string> args = LevelArgs(again, 30, false);
  args.insert(args.end(), {"--script", script.string()});
  const Result r = RunGame(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Field(r.out, "outcome"), "lost") << r.out;
  EXPECT_EQ(Field(r.out, "continued"), "true");
  EXPECT_GT(std::stod(Field(r.out, "game_seconds")), lostAt + 2) << "the level went on";
  EXPECT_GE(std::stoi(Field(r.out, "destroyed")), std::stoi(Field(once.out, "destroyed")));
  EXPECT_GT(std::stoi(Field(r.out, "life_lost")), 300 * 2) << "two lives, one level's counts";
  std::ifstream ini(again.Path() / "settings.ini");
  std::stringstream text;
  text << ini.rdbuf();
  EXPECT_NE(text.str().find("Kills=" + Field(r.out, "destroyed") + "\n"), std::string::npos)
      << "the records were kept once, at the level's end: " << text.str();
}

}  // namespace
}  // namespace sw::e2e
