#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CommandLine, HelpAndVersionExitCleanly) {
  const Result help = RunGame({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("--report json"), std::string::npos);
  const Result version = RunGame({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("starwake ", 0), 0u);
}

TEST(CommandLine, WrongArgumentsGetOneLineNamingThemAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const Case cases[] = {
      {{"--headless", "--frobnicate"}, "--frobnicate"},
      {{"--headless", "--frames"}, "--frames"},
      {{"--headless", "--frames", "-3"}, "--frames"},
      {{"--headless", "--seconds", "-1"}, "--seconds"},
      {{"--headless", "--seconds", "soon"}, "--seconds"},
      {{"--headless", "--size", "0x100"}, "--size"},
      {{"--headless", "--size", "wide"}, "--size"},
      {{"--headless", "--report", "xml"}, "--report"},
      {{"--headless", "--level", "one"}, "--level"},
      {{"--headless", "--seed", "x"}, "--seed"},
      {{"--headless", "--ads", "sometimes"}, "--ads"},
      // Well formed, but no such level or ship.
      {{"--headless", "--level", "0"}, "--level"},
      {{"--headless", "--level", "31"}, "--level"},
      {{"--headless", "--level", "-2"}, "--level"},
      {{"--headless", "--level", "1", "--ship", "9"}, "--ship"},
      {{"--headless", "--level", "1", "--ship", "0"}, "--ship"},
      {{"--headless", "--level", "1", "--seconds", "-5"}, "--seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const Result r = RunGame(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

TEST(CommandLine, HeadlessRunStopsAtItsLimitAndReports) {
  TempDir data;
  const Result r = RunGame({"--headless", "--seconds", "5", "--seed", "1", "--data-dir",
                            data.String(), "--report", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(Lines(r.out), 1) << r.out;
  EXPECT_EQ(Field(r.out, "outcome"), "none");
  EXPECT_EQ(Field(r.out, "frames"), "300");
  EXPECT_EQ(Field(r.out, "game_seconds"), "5.000");
  EXPECT_EQ(Field(r.out, "lock"), "1");
  EXPECT_EQ(Field(r.out, "gems"), "0");
  for (const char* key : {"level", "score", "wall_seconds", "peak_objects"})
    EXPECT_FALSE(Field(r.out, key).empty()) << key;
}

TEST(CommandLine, StoredProgressIsReadFromTheDataFolder) {
  TempDir data;
  {
    std::ofstream ini(data.Path() / "settings.ini");
    ini << "Gem=40\nLock=6\nPlayer=2\n";
  }
  const Result r =
      RunGame({"--headless", "--frames", "10", "--data-dir", data.String(), "--report", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Field(r.out, "gems"), "40");
  EXPECT_EQ(Field(r.out, "lock"), "6");
}

TEST(CommandLine, DamagedSettingsAreSetAsideAndTheGameStarts) {
  TempDir data;
  {
    std::ofstream ini(data.Path() / "settings.ini");
    ini << "Gem=lots\n";
  }
  const Result r =
      RunGame({"--headless", "--frames", "10", "--data-dir", data.String(), "--report", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Field(r.out, "gems"), "0");
  EXPECT_TRUE(std::filesystem::exists(data.Path() / "settings.ini.bad"));
  EXPECT_NE(r.err.find("settings.ini.bad"), std::string::npos) << r.err;
}

TEST(CommandLine, UnusableDataFolderRunsWithoutSavingAndSaysSoOnce) {
  TempDir data;
  const auto blocker = data.Path() / "not-a-folder";
  std::ofstream(blocker) << "x";
  const Result r =
      RunGame({"--headless", "--frames", "10", "--data-dir", blocker.string(), "--report", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Said once, however often the game would have saved.
  const auto said = r.err.find("without saving");
  EXPECT_NE(said, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("without saving", said + 1), std::string::npos) << r.err;
}

TEST(CommandLine, WithoutADisplayTheWindowSuggestsHeadless) {
  TempDir data;
  const Result r = RunGame({"--data-dir", data.String()},
                           "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(CommandLine, AScriptThatCannotBeReadIsAWrongArgument) {
  TempDir data;
  std::ofstream(data.Path() / "bad.txt") << "1.0 tap\n";
  for (const std::string& file :
       {(data.Path() / "missing.txt").string(), (data.Path() / "bad.txt").string()}) {
    const Result r = RunGame({"--headless", "--script", file});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("--script"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace sw::e2e
