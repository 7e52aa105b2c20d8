/*
 * Starts the real game binary with different arguments and judges it from outside, by exit code,
 * stdout, stderr and the files it leaves. Exit code 2 stands for arguments or surroundings the
 * game refuses, 1 for a run that failed at something it was asked to do, and 0 for success. Tests
 * that store anything use a TempDir as data folder, so no run sees another's settings. Field picks
 * single values out of the JSON report, while Lines, Complaint and AllPrintable examine the text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

// Counts newlines, so a last line without one is not counted; expecting 1 also demands that the
// message be terminated.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The line the game states its problem on, or empty.
std::string Complaint(const std::string& err) {
  const auto at = err.find("starwake: ");
  if (at == std::string::npos) return {};
  // Without a newline after the match the count becomes huge, and substr then stops at the end of
  // the text.
  return err.substr(at, err.find('\n', at) - at);
}

// Bytes a terminal would act on instead of showing: control characters and everything past ASCII.
bool AllPrintable(const std::string& text) {
  // The newline is the one control character let through; tab, carriage return, escape and DEL
  // (0x7f) all fail.
  return std::all_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\n' || (c >= 0x20 && c < 0x7f);
  });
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
  // The cases cover an unknown flag, a flag with its value left off, values that do not parse and
  // values out of range. Each runs with --headless, so a missing display cannot be the reason for
  // exit code 2.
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
    // A single line also means that no usage text follows the complaint.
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
  // No level was asked for, so there is nothing to win or lose.
  EXPECT_EQ(Field(r.out, "outcome"), "none");
  // Five seconds at 60 frames each are 300 frames, counted exactly because the clock of a headless
  // run does not follow real time.
  EXPECT_EQ(Field(r.out, "frames"), "300");
  EXPECT_EQ(Field(r.out, "game_seconds"), "5.000");
  EXPECT_EQ(Field(r.out, "lock"), "1");
  EXPECT_EQ(Field(r.out, "gems"), "0");
  // These values are not pinned here; the report only has to contain them.
  for (const char* key : {"level", "score", "wall_seconds", "peak_objects"})
    EXPECT_FALSE(Field(r.out, key).empty()) << key;
}

// A player's run says nothing unless something is wrong; a developer asks for the rest.
TEST(CommandLine, DiagnosticsOnlyWhenVerbose) {
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    std::string environment;
    bool diagnostics;
  };
  // The last case shows that the variable's value matters and not its mere presence: 0 leaves the
  // run quiet.
  const Case cases[] = {
      {"plain", {}, "", false},
      {"--verbose", {"--verbose"}, "", true},
      {"STARWAKE_VERBOSE=1", {}, "STARWAKE_VERBOSE=1", true},
      {"STARWAKE_VERBOSE=0", {}, "STARWAKE_VERBOSE=0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data;
    std::vector<std::string> args{"--headless", "--level", "1", "--autoplay", "--seed", "1",
                                  "--seconds", "3", "--data-dir", data.String(), "--report",
                                  "json"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Result r = RunGame(args, c.environment);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out), 1) << "the report alone on stdout: " << r.out;
    if (c.diagnostics)
      EXPECT_NE(r.err.find("Ads initialised"), std::string::npos) << r.err;
    else
      EXPECT_EQ(r.err, "");
  }
}

TEST(CommandLine, StoredProgressIsReadFromTheDataFolder) {
  TempDir data;
  {
    // The inner block closes the stream, which flushes the lines to disk before the game is
    // started.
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
    // The value is text where a number is expected, which is enough to make the file count as
    // damaged.
    ini << "Gem=lots\n";
  }
  const Result r =
      RunGame({"--headless", "--frames", "10", "--data-dir", data.String(), "--report", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The damaged value is not carried over: the count starts from 0, while the old file stays
  // available under its new name.
  EXPECT_EQ(Field(r.out, "gems"), "0");
  EXPECT_TRUE(std::filesystem::exists(data.Path() / "settings.ini.bad"));
  EXPECT_NE(r.err.find("settings.ini.bad"), std::string::npos) << r.err;
}

TEST(CommandLine, UnusableDataFolderRunsWithoutSavingAndSaysSoOnce) {
  TempDir data;
  const auto blocker = data.Path() / "not-a-folder";
  // An ordinary file stands where the folder should be. The temporary stream is destroyed at the
  // end of the statement, so the file is complete before the run.
  std::ofstream(blocker) << "x";
  const Result r =
      RunGame({"--headless", "--frames", "10", "--data-dir", blocker.string(), "--report", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Said once, however often the game would have saved.
  const auto said = r.err.find("without saving");
  EXPECT_NE(said, std::string::npos) << r.err;
  // The second search starts one character after the first match, so it finds only a repetition.
  EXPECT_EQ(r.err.find("without saving", said + 1), std::string::npos) << r.err;
}

// A data folder the game cannot use from the start: a won level's progress is lost, and the exit
// code says so as the report does; a run that changed nothing has nothing to lose.
TEST(CommandLine, ProgressThatCouldNotBeSavedFailsTheRunAsTheReportSays) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    // A function and not a string, because the path lies inside a TempDir that is created afresh
    // for each run.
    std::function<std::string(const TempDir&)> folder;  // the --data-dir to give
  };
  const Case cases[] = {
      {"dangling link",
       [](const TempDir& d) {
         // The target is never created, so the link exists but leads nowhere.
         fs::create_directory_symlink(d.Path() / "gone", d.Path() / "data");
         return (d.Path() / "data").string();
       }},
      {"unreadable settings",
       [](const TempDir& d) {
         // A directory takes the name of the settings file, so the folder itself is usable but the
         // settings cannot be read as a file.
         fs::create_directories(d.Path() / "settings.ini");
         return d.String();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same broken folder is tried with and without progress to lose. The winning run has no
    // time limit and relies on the pilot winning level 1 with seed 1; if a balance change made it
    // lose, these expectations would fail for that reason.
    for (const bool win : {true, false}) {
      SCOPED_TRACE(win ? "a won level" : "the menu alone");
      TempDir data;
      std::vector<std::string> args =
          win ? std::vector<std::string>{"--headless", "--level", "1", "--autoplay", "--seed", "1"}
              : std::vector<std::string>{"--headless", "--frames", "10"};
      args.insert(args.end(), {"--report", "json", "--data-dir", c.folder(data)});
      const Result r = RunGame(args);
      EXPECT_EQ(Field(r.out, "saved"), win ? "false" : "true") << r.out;
      EXPECT_EQ(r.exitCode, win ? 1 : 0) << r.err;
      if (win) {
        // The complaint must name each setting that the win changed, in this order.
        EXPECT_NE(r.err.find("the changes to Best1, Gem, Kills, Lock"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("could not be saved"), std::string::npos) << r.err;
      }
    }
  }
}

TEST(CommandLine, WithoutADisplayTheWindowSuggestsHeadless) {
  TempDir data;
  // The env prefix removes the display variables for this one command, so the result is the same
  // on a desktop and on a build machine.
  const Result r = RunGame({"--data-dir", data.String()},
                           "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(CommandLine, AScriptThatCannotBeReadIsAWrongArgument) {
  TempDir data;
  // The tap has no target, so this file can be read but not parsed; the other path in the loop
  // names a file that was never created.
  std::ofstream(data.Path() / "bad.txt") << "1.0 tap\n";
  for (const std::string& file :
       {(data.Path() / "missing.txt").string(), (data.Path() / "bad.txt").string()}) {
    const Result r = RunGame({"--headless", "--script", file});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("--script"), std::string::npos) << r.err;
  }
}

TEST(CommandLine, BadFilesAndValuesAreRefusedWithAShortPrintableMessage) {
  constexpr std::size_t kScriptCap = 1 << 20;
  TempDir data;
  // Together with the next file this pins the limit as inclusive: 1048576 bytes are accepted and
  // one more is refused.
  const std::string atCap = Write(data, "at-cap.txt", std::string(kScriptCap, '#'));
  const std::string overCap = Write(data, "over-cap.txt", std::string(kScriptCap + 1, '#'));
  const std::string colour = Write(data, "colour.txt", "0 \x1b[31mfire\n");
  const std::string colourTap = Write(data, "colour-tap.txt", "0 tap \x1b[31mPlay\n");
  // The first line is valid, so the complaint has to give the number of the second. 1e39 is also
  // beyond the largest float, about 3.4e38.
  const std::string farTap = Write(data, "far-tap.txt", "4.0 tap Playbutton\n4.5 tap 540 1e39\n");
  // Under the cap, so it is the message that must cut it short.
  const std::string longWord = Write(data, "long.txt", "0 " + std::string(kScriptCap - 8, 'w'));
  const std::string hugeWord = Write(data, "huge.txt", "0 " + std::string(10 << 20, 'w'));
  const std::string noFolder = (data.Path() / "no-folder" / "shot.png").string();
  struct Case {
    std::vector<std::string> args;  // after --headless and the data folder
    int exitCode;
    std::string said;  // part of the complaint; empty when there must be none
  };
  // Several numbers sit one past what a type can hold: 2147483648 is 2^31 and 18446744073709551616
  // is 2^64. They must be refused by range, not wrapped into a valid value. The colourTap script
  // parses and fails only when the named object is looked up, hence exit code 1 where the unknown
  // command gives 2.
  const Case cases[] = {
      {{"--script", data.String()},
       2,
       "--script: cannot read script '" + data.String() + "': not a regular file"},
      {{"--script", "/dev/zero"}, 2, "not a regular file"},
      {{"--script", "/dev/urandom"}, 2, "not a regular file"},
      {{"--script", overCap}, 2, "larger than 1048576 bytes"},
      {{"--script", hugeWord}, 2, "larger than 1048576 bytes"},
      {{"--frames", "1", "--script", atCap}, 0, ""},
      // With a frame limit, so that taking the flag as a folder would run and exit 0.
      {{"--frames", "1", "--data-dir", "--headless"}, 2, "--data-dir needs a path"},
      {{"--script", "--headless"}, 2, "--script needs a path"},
      {{"--screenshot", "--report", "json"}, 2, "--screenshot needs a path"},
      {{"--level", "2147483648"}, 2, "--level 2147483648: levels 1 to "},
      {{"--level", "-99999999999"}, 2, "--level -99999999999: levels 1 to "},
      {{"--level", "1", "--ship", "99999999999"}, 2, "--ship 99999999999: ships 1 to "},
      {{"--seed", "18446744073709551616"}, 2, ": seeds 0 to 18446744073709551615"},
      {{"--frames", "99999999999999999999"}, 2, ": frames 0 to 18446744073709551615"},
      {{"--script", colour}, 2, "script line 1: unknown command '\\x1b[31mfire'"},
      {{"--seconds", "5", "--script", colourTap}, 1, "no active object named '\\x1b[31mPlay'"},
      {{"--script", farTap}, 2, "script line 2: coordinate 1e39 out of range (-1000000 to 1000000)"},
      {{"--script", longWord}, 2, "unknown command '" + std::string(40, 'w') + "...'"},
      {{"--frames", "1", "--screenshot", "/dev/full"},
       1,
       "--screenshot: cannot write '/dev/full': "},
      {{"--frames", "1", "--screenshot", noFolder},
       1,
       "--screenshot: cannot write '" + noFolder + "': No such file or directory"},
      {{"--frames", "1", "--screenshot", data.String()},
       1,
       "--screenshot: cannot write '" + data.String() + "': Is a directory"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--data-dir", data.String()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string& last = c.args.back();
    // The last argument is cut to 80 characters to keep the trace readable.
    SCOPED_TRACE(c.args.front() + " " + (last.size() > 80 ? last.substr(0, 80) : last));
    const Result r = RunGame(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    // Refused before the game starts: nothing but the complaint.
    if (c.exitCode == 2) {
      EXPECT_EQ(Lines(r.err), 1) << r.err.substr(0, 300);
    }
    const std::string complaint = Complaint(r.err);
    if (c.said.empty()) {
      EXPECT_EQ(complaint, "");
    } else {
      EXPECT_NE(complaint.find(c.said), std::string::npos) << complaint;
    }
    // The folder's own path aside, a complaint fits on a line whatever the input held.
    EXPECT_LT(complaint.size(), 200 + data.String().size()) << complaint.substr(0, 300);
    // Checks all of stderr and not the complaint alone: an escape byte from a script has to appear
    // as the four characters \x1b.
    EXPECT_TRUE(AllPrintable(r.err)) << r.err.substr(0, 300);
  }
}

TEST(CommandLine, AScreenshotReplacesTheFileWholeAndLeavesNothingElse) {
  // The pictures get a folder apart from the data folder, so files the game saves for itself
  // cannot show up in the listing below.
  TempDir data, shots;
  const auto shot = shots.Path() / "shot.png";
  std::ofstream(shot) << "an older picture";
  const Result r = RunGame({"--headless", "--frames", "1", "--size", "90x160", "--data-dir",
                            data.String(), "--screenshot", shot.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(shot, std::ios::binary);
  // Starts as eight zero bytes, so a file too short to fill them fails the comparison with the PNG
  // signature.
  std::string head(8, '\0');
  in.read(head.data(), 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(shots.Path()))
    names.push_back(entry.path().filename().string());
  // The single name shows that no temporary file is left beside the picture.
  EXPECT_EQ(names, std::vector<std::string>{"shot.png"});
}

}  // namespace
}  // namespace sw::e2e
