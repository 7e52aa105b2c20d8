// Keyboard and pad flight through the command line: scripts hold keys and plug in a pad.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

// Level 1 with ship 1 (follow rate 7: 9.8 units a second by keys), which hands over near
// (0, -5) after about two seconds.
Result Fly(const TempDir& data, const std::string& script, const std::string& seconds) {
  return RunGame({"--headless", "--level", "1", "--ship", "1", "--seed", "1", "--data-dir",
                  data.String(), "--script", script, "--seconds", seconds, "--report", "json"});
}

double Number(const Result& r, const std::string& key) {
  const std::string value = Field(r.out, key);
  EXPECT_FALSE(value.empty()) << "no " << key << " in " << r.out;
  return value.empty() ? 0 : std::stod(value);
}

std::string WithoutWallTime(const std::string& json) {
  const auto at = json.find("\"wall_seconds\":");
  const auto end = json.find(',', at);
  return json.substr(0, at) + json.substr(end);
}

TEST(InputRun, HeldKeysFlyTheShipAndTheReportSaysWhereItEnds) {
  TempDir data;
  const Result r = Fly(data,
                       Write(data, "keys.txt",
                             "4 key down Right\n4.5 key up Right\n"
                             "4.5 key down Left Shift\n4.5 key down Up\n5 key up Up\n"),
                       "6");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Field(r.out, "outcome"), "running");
  EXPECT_NEAR(Number(r, "ship_x"), 9.8 * 0.5, 0.01) << r.out;
  EXPECT_NEAR(Number(r, "ship_y"), -5 + 9.8 * 0.4 * 0.5, 0.1) << "Shift: slower";
  EXPECT_TRUE(
      std::regex_search(r.out, std::regex(R"("ship_x":-?\d+\.\d{3},"ship_y":-?\d+\.\d{3}\})")))
      << r.out;
}

TEST(InputRun, AScriptsPadFliesPausesWhenUnpluggedAndWorksPluggedInAgain) {
  TempDir data;
  // Pad changes show a frame after their line, as SDL's would.
  const Result r = Fly(data,
                       Write(data, "pad.txt",
                             "4 pad add\n4 pad axis leftx 1\n4.5 pad axis leftx 0\n"
                             "5 pad remove\n"  // in flight: the game pauses
                             "6 pad add\n"     // again, under a new instance id
                             "6.5 pad button start down\n6.6 pad button start up\n"  // resumes
                             "7 pad axis lefty -1\n7.25 pad axis lefty 0\n"),
                       "8");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NEAR(Number(r, "ship_x"), 9.8 * 0.5, 0.02) << r.out;
  EXPECT_NEAR(Number(r, "game_seconds"), 8 - 1.5, 0.05) << "paused from 5 s to 6.5 s";
  EXPECT_NEAR(Number(r, "ship_y"), -5 + 9.8 * 0.25, 0.1) << "the pad plugged in again flies";
}

// Without a key or a pad touched, the game is the one the finger alone plays: the pilot's, and
// nobody's, where an idle stick's drift would show in where the ship ends.
TEST(InputRun, AnIdlePadChangesNothing) {
  const std::vector<std::string> piloted{"--level", "3", "--seed", "7", "--autoplay"},
      unflown{"--level", "2", "--seed", "9"};
  for (const auto& game : {piloted, unflown}) {
    SCOPED_TRACE(game[1]);
    TempDir first, second;
    std::vector<std::string> plain{"--headless", "--ship", "1", "--report", "json"};
    plain.insert(plain.end(), game.begin(), game.end());
    std::vector<std::string> withPad = plain;
    plain.insert(plain.end(), {"--data-dir", first.String()});
    // A worn stick drifts inside its dead zone; a key that flies nothing is held.
    withPad.insert(withPad.end(),
                   {"--data-dir", second.String(), "--script",
                    Write(second, "idle.txt",
                          "0 pad add\n0 pad axis leftx 0.15\n0 pad axis lefty -0.15\n"
                          "0 key down F1\n")});
    const Result a = RunGame(plain), b = RunGame(withPad);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_NE(Field(a.out, "outcome"), "running") << a.out;
    EXPECT_EQ(WithoutWallTime(a.out), WithoutWallTime(b.out));
  }
}

// The menus by a script's pad and keys: the first press shows the focus on PLAY, the next presses
// it; the d-pad takes it to LEVELS and into the grid, whose first cell starts level 1.
TEST(InputRun, AScriptsPadAndKeysStartALevelThroughTheMenusFocus) {
  const std::string showA = "4 pad add\n4.2 pad button a down\n4.3 pad button a up\n";
  const struct {
    const char* how;
    std::string script;
    const char* outcome;  // "none": still in the menu
  } cases[] = {
      {"A only shows the focus", showA, "none"},
      {"A twice", showA + "4.5 pad button a down\n4.6 pad button a up\n", "running"},
      {"the d-pad to LEVELS, A, A",
       showA + "4.5 pad button dpdown down\n4.6 pad button dpdown up\n"
               "4.8 pad button a down\n4.9 pad button a up\n"
               "5.2 pad button a down\n5.3 pad button a up\n",
       "running"},
      {"Enter twice", "4 key Return\n4.3 key Return\n", "running"},
      {"Down, Space", "4 key Down\n4.3 key Space\n", "running"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir data;
    const Result r =
        RunGame({"--headless", "--seed", "1", "--data-dir", data.String(), "--script",
                 Write(data, "menu.txt", c.script), "--seconds", "8", "--report", "json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Field(r.out, "outcome"), c.outcome) << r.out;
    if (std::string(c.outcome) != "none") {
      EXPECT_EQ(Field(r.out, "level"), "1") << r.out;
    }
  }
}

TEST(InputRun, TheShipsPlaceIsLeftOutWithoutAShip) {
  TempDir menu, lost;
  const Result none =
      RunGame({"--headless", "--frames", "30", "--data-dir", menu.String(), "--report", "json"});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(Field(none.out, "outcome"), "none");
  EXPECT_EQ(none.out.find("ship_x"), std::string::npos) << none.out;
  const Result gone = RunGame({"--headless", "--level", "5", "--seed", "1", "--data-dir",
                               lost.String(), "--report", "json"});
  ASSERT_EQ(gone.exitCode, 0) << gone.err;
  EXPECT_EQ(Field(gone.out, "outcome"), "lost");
  EXPECT_EQ(gone.out.find("ship_x"), std::string::npos) << gone.out;
}

}  // namespace
}  // namespace sw::e2e
