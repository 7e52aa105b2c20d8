// Replays through the binary: a run recorded and watched again reports the same, damaged files
// are refused in one line, the data folder keeps each level's last and best runs, and watching
// stores nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

namespace fs = std::filesystem;

// Counts newline characters, so text without a final newline loses its last line: "a\nb" gives 1.
// An expected count of 1 therefore also demands that a message ends its line.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Cuts from the key up to the next comma, which stays: {"a":1,"wall_seconds":0.5,"b":2} becomes
// {"a":1,,"b":2}. The result is no longer JSON and serves only to compare two reports. The key
// must be there with another field after it; otherwise the second substr throws.
std::string WithoutWallTime(const std::string& json) {
  const auto at = json.find("\"wall_seconds\":");
  const auto end = json.find(',', at);
  return json.substr(0, at) + json.substr(end);
}

// Every file of a folder and what it holds.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // Keys are paths relative to the folder, such as replays/best-1.swr, so two snapshots compare
  // equal only when the same files hold the same bytes. Empty folders leave no entry.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), dir).string()] = Slurp(entry.path());
  return files;
}

struct LevelRun {
  int level;
  int ship;
  int seed;
  bool autoplay;
  std::vector<std::string> extra;
};

// The result is an ordinary argument list that callers extend, usually with --record. The folder
// is passed by its path alone, so the TempDir has to outlive the launch.
std::vector<std::string> Args(const LevelRun& run, const TempDir& data) {
  std::vector<std::string> args{"--headless",  "--level", std::to_string(run.level),
                                "--ship",      std::to_string(run.ship),
                                "--seed",      std::to_string(run.seed),
                                "--data-dir",  data.String(),
                                "--report",    "json"};
  if (run.autoplay) args.push_back("--autoplay");
  args.insert(args.end(), run.extra.begin(), run.extra.end());
  return args;
}

// The header's first byte: past the mark, the format number and the header's length.
std::size_t HeaderStart(const std::string& bytes) {
  // The mark takes eight bytes. Each Varint call moves the offset by as many bytes as its number
  // needs: with a one-byte format number and a two-byte length it goes 8, 9, 11.
  std::size_t at = 8;
  Varint(bytes, at);
  Varint(bytes, at);
  return at;
}

std::size_t HeaderEnd(const std::string& bytes) {
  std::size_t at = 8;
  Varint(bytes, at);
  // The length is read in its own statement because Varint moves the offset: the sum below must
  // start after the length's bytes. With a one-byte format number and a one-byte length of 40, the
  // header runs from 10 up to, but not including, 50.
  const std::uint64_t size = Varint(bytes, at);
  return at + size;
}

TEST(Replay, ARecordedRunAndItsReplayReportTheSame) {
  const LevelRun runs[] = {
      {3, 2, 5, true, {}},                    // won
      {5, 1, 1, false, {}},                   // lost without input
      {2, 4, 4, true, {"--seconds", "30"}},  // stopped while it was being played
  };
  for (const LevelRun& run : runs) {
    SCOPED_TRACE("level " + std::to_string(run.level));
    // The replay gets a data folder of its own, so nothing the recorded run stored can help its
    // report to match.
    TempDir data, other;
    const std::string file = (data.Path() / "run.swr").string();
    std::vector<std::string> args = Args(run, data);
    args.insert(args.end(), {"--record", file});
    const Result recorded = RunGame(args);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    EXPECT_EQ(recorded.err, "");
    const Result watched = RunGame({"--headless", "--replay", file, "--data-dir", other.String(),
                                    "--report", "json"});
    ASSERT_EQ(watched.exitCode, 0) << watched.err;
    EXPECT_EQ(watched.err, "");
    // The time the run took on the clock is the one field allowed to differ; everything else in
    // the report must match to the byte.
    EXPECT_EQ(WithoutWallTime(watched.out), WithoutWallTime(recorded.out));

    const Result verified = RunGame({"--verify", file});
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
    EXPECT_EQ(verified.err, "");
    EXPECT_EQ(Lines(verified.out), 1);
    EXPECT_NE(verified.out.find("level " + std::to_string(run.level)), std::string::npos)
        << verified.out;
    EXPECT_NE(verified.out.find("score " + Field(recorded.out, "score")), std::string::npos)
        << verified.out;
    EXPECT_NE(verified.out.find("played as recorded"), std::string::npos) << verified.out;
    // The kept copy is the same run.
    EXPECT_EQ(Slurp(data.Path() / "replays" / ("last-" + std::to_string(run.level) + ".swr")),
              Slurp(file));
  }
}

// Each damaged file is derived from one good recording by changing a single thing, so the message
// can be tied to that damage. Both ways of opening a replay must then refuse it alike.
TEST(Replay, FilesThatCannotBePlayedAreRefusedInOneLineWithExitTwo) {
  TempDir data;
  const std::string goodFile = (data.Path() / "good.swr").string();
  std::vector<std::string> args = Args({2, 1, 3, true, {}}, data);
  args.insert(args.end(), {"--record", goodFile});
  ASSERT_EQ(RunGame(args).exitCode, 0);
  const std::string good = Slurp(goodFile);
  // A second recording, of another level, supplies a header that is well formed but describes a
  // different run.
  std::vector<std::string> otherArgs = Args({4, 1, 3, true, {"--seconds", "20"}}, data);
  otherArgs.insert(otherArgs.end(), {"--record", (data.Path() / "other.swr").string()});
  ASSERT_EQ(RunGame(otherArgs).exitCode, 0);
  const std::string other = Slurp(data.Path() / "other.swr");
  const std::size_t end = HeaderEnd(good);

  std::string wrongMagic = good;
  // Any of the first eight bytes would do, since they are the mark.
  wrongMagic[2] = '?';
  std::string future = good;
  // Byte 8 starts the format number. A value below 128 fills one varint byte, so what follows
  // keeps its place.
  future[8] = 9;
  // The header opens with the game's version and the build digest (each its length, then its
  // bytes), then the level.
  const std::size_t game = HeaderStart(good);
  // Steps over the version's length byte and its text: with the header at 10 and a length of 5,
  // the digest's length byte is at 16. Taking the length from one plain byte holds only for
  // lengths below 128.
  const std::size_t digest = game + 1 + static_cast<std::size_t>(good[game]);
  std::string level = good;
  // The level is the first byte after the digest, found by the same step over a length and its
  // bytes.
  level[digest + 1 + static_cast<std::size_t>(good[digest])] = 31;
  std::string version = good;
  // Swaps the version's first character for a different digit, whatever it was, and keeps the
  // length, so only the version's text changes.
  version[game + 1] = static_cast<char>(version[game + 1] == '9' ? '8' : '9');
  std::size_t countEnd = end;  // the event count follows the header
  Varint(good, countEnd);
  // Replaces the count alone and keeps the events after it. The six bytes decode to 2^39 - 1: five
  // groups of seven set bits, then four more.
  std::string huge = good.substr(0, end) + "\xff\xff\xff\xff\xff\x0f" + good.substr(countEnd);

  struct Case {
    const char* name;
    std::string bytes;
    std::string says;
  };
  // The cuts are measured from the good file: game + 3 stops inside the header, and one byte less
  // than the whole reaches only the trailer. The spliced case joins two intact parts, so neither
  // is malformed by itself.
  const Case cases[] = {
      {"cut in half", good.substr(0, good.size() / 2), "events claimed"},
      {"cut in its last events", good.substr(0, good.size() - 12), "truncated at byte"},
      {"cut in its trailer", good.substr(0, good.size() - 1), "truncated at byte"},
      {"cut in its header", good.substr(0, game + 3), "truncated at byte"},
      {"wrong magic", wrongMagic, "not a replay"},
      {"a picture", "\x89PNG\r\n\x1a\n and the rest", "not a replay"},
      {"future version", future, "newer than this game reads"},
      {"a level out of range", level, "level 31 out of range"},
      {"another level's header", other.substr(0, HeaderEnd(other)) + good.substr(end),
       "header does not belong"},
      {"a huge event count", huge, "events claimed"},
      {"another game version", version, "recorded by starwake"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = data.Path() / "damaged.swr";
    // Every case reuses this file; Spit truncates it first, so a short case keeps no tail of a
    // longer one before it.
    Spit(file, c.bytes);
    for (const char* mode : {"--verify", "--replay"}) {
      SCOPED_TRACE(mode);
      std::vector<std::string> run{mode, file.string(), "--data-dir", data.String()};
      if (std::string(mode) == "--replay") run.push_back("--headless");
      const Result r = RunGame(run);
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(Lines(r.err), 1) << r.err;
      // Searching backwards from position 0 can match only at the very start, so this checks that
      // the message begins with the program and the option.
      EXPECT_EQ(r.err.rfind(std::string("starwake: ") + mode + ": '", 0), 0u) << r.err;
      EXPECT_NE(r.err.find("damaged.swr"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
    }
  }
  // Besides a file that does not exist, the data folder itself is passed, a path that exists but
  // is no file.
  for (const std::string& missing : {(data.Path() / "nothing.swr").string(), data.String()}) {
    const Result r = RunGame({"--verify", missing});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
  }
}

TEST(Replay, OptionsThatAReplayBringsItselfCannotBeGivenBeside) {
  // The last entry is of another kind: --record with no file name after it.
  const std::vector<std::vector<std::string>> cases = {
      {"--verify", "x.swr", "--level", "3"},    {"--verify", "x.swr", "--autoplay"},
      {"--replay", "x.swr", "--seed", "4"},     {"--replay", "x.swr", "--script", "s.txt"},
      {"--verify", "x.swr", "--seconds", "10"}, {"--replay", "x.swr", "--record", "y.swr"},
      {"--replay", "x.swr", "--verify", "x.swr"}, {"--record"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.back());
    const Result r = RunGame(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
  }
}

TEST(Replay, TheOptionsAreInTheHelp) {
  const Result help = RunGame({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--record FILE", "--replay FILE", "--verify FILE"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST(Replay, ARecordThatCannotBeWrittenFailsTheRunNamingIt) {
  TempDir data;
  std::vector<std::string> args = Args({1, 1, 1, true, {"--seconds", "5"}}, data);
  // TempDir creates only its own folder, so this file's parent does not exist. The expected exit
  // code is 1, for a run that failed, and not the 2 given for refused arguments and files.
  const std::string file = (data.Path() / "no-such-folder" / "run.swr").string();
  args.insert(args.end(), {"--record", file});
  const Result r = RunGame(args);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("starwake: --record: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("run.swr"), std::string::npos) << r.err;
}

TEST(Replay, ARecordOfALaunchThatPlaysNoLevelFailsAndWritesNothing) {
  TempDir data;
  const std::string file = (data.Path() / "run.swr").string();
  // No --level and no script: the launch ends after its 30 frames without starting a level, so
  // there is no run to record.
  const Result r = RunGame({"--headless", "--frames", "30", "--data-dir", data.String(),
                            "--record", file});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("starwake: --record: no level was played"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(file));
}

// One data folder through a session of launches: the last run of a level replaces the last, a
// won run replaces the best only when it scores higher, a lost one never does, and a level
// played from the menus is kept too.
TEST(Replay, TheDataFolderKeepsEachLevelsLastAndBestRun) {
  TempDir data;
  const fs::path replays = data.Path() / "replays";
  // From the menus first, while PLAY still starts level 1: the pilot wins it, NEXT LEVEL starts
  // level 2 under an ad, closed a moment later.
  const fs::path script = data.Path() / "menus.txt";
  Spit(script, "4.0 tap Playbutton\n100.0 tap Next level\n101.5 tap Ad-close\n");
  const fs::path record = data.Path() / "menus.swr";
  const Result menus = RunGame({"--headless", "--autoplay", "--seed", "3", "--script",
                                script.string(), "--data-dir", data.String(), "--record",
                                record.string(), "--report", "json"});
  ASSERT_EQ(menus.exitCode, 0) << menus.err;
  for (const char* name : {"last-1.swr", "best-1.swr", "last-2.swr"})
    EXPECT_TRUE(fs::exists(replays / name)) << name;
  // This launch played two levels; the file must hold the second and not the first.
  EXPECT_EQ(Slurp(record), Slurp(replays / "last-2.swr")) << "--record keeps the launch's last";
  for (const char* name : {"last-1.swr", "last-2.swr"}) {
    const Result v = RunGame({"--verify", (replays / name).string()});
    EXPECT_EQ(v.exitCode, 0) << name << ": " << v.err;
  }
  struct Kept {
    std::string bytes;
    int score;
  };
  // The test's own model of what best-8.swr should hold; it stays empty until a run is won.
  std::optional<Kept> best;
  // Level 8 was not played from the menus above, so its best file starts out absent. Only the seed
  // differs between the autoplayed runs.
  const LevelRun runs[] = {
      {8, 1, 1, true, {}}, {8, 1, 2, true, {}}, {8, 1, 3, true, {}},
      {8, 1, 4, false, {"--seconds", "60"}},  // not won: never the best
      {8, 1, 5, true, {}},
  };
  // Gives each run its own record file, run-0.swr, run-1.swr and so on.
  int index = 0;
  for (const LevelRun& run : runs) {
    SCOPED_TRACE("seed " + std::to_string(run.seed));
    const fs::path file = data.Path() / ("run-" + std::to_string(index++) + ".swr");
    std::vector<std::string> args = Args(run, data);
    args.insert(args.end(), {"--record", file.string()});
    const Result r = RunGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string bytes = Slurp(file);
    EXPECT_EQ(Slurp(replays / "last-8.swr"), bytes);
    const int score = std::stoi(Field(r.out, "score"));
    // The comparison is strict, so a tie keeps the earlier run. Won scores of 500, 450, 500 and
    // 620 would store the first and then the fourth.
    if (Field(r.out, "outcome") == "won" && (!best || score > best->score)) best = Kept{bytes, score};
    if (best)
      EXPECT_EQ(Slurp(replays / "best-8.swr"), best->bytes);
    else
      EXPECT_FALSE(fs::exists(replays / "best-8.swr"));
  }
  // Without one win the loop would have checked only that no best file appears.
  ASSERT_TRUE(best) << "the pilot won none of its runs";

  // Nothing but the kept runs and their lock.
  for (const auto& entry : fs::directory_iterator(replays)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "replays.lock" || name.ends_with(".swr")) << name;
  }
}

TEST(Replay, WatchingStoresNothing) {
  TempDir data;
  ASSERT_EQ(RunGame(Args({1, 1, 1, true, {}}, data)).exitCode, 0);
  const std::map<std::string, std::string> before = Contents(data.Path());
  // Shows that the snapshot has a best run to watch, which both the replay and the records panel
  // below depend on.
  ASSERT_TRUE(before.contains("replays/best-1.swr"));

  // Unlike the first test, this replays on the same data folder, where a stored result or a
  // replaced last run would show up in the comparison.
  const Result replayed = RunGame({"--headless", "--replay",
                                   (data.Path() / "replays" / "best-1.swr").string(),
                                   "--data-dir", data.String(), "--report", "json"});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_EQ(Field(replayed.out, "outcome"), "won");
  EXPECT_EQ(Contents(data.Path()), before);

  // From the records panel: WATCH beside level 1's best plays it, the panel comes back after
  // it (its close button answers), and the game quits from the menu.
  const fs::path script = data.Path() / "watch.txt";
  Spit(script,
       "4.0 tap Records-button\n5.0 tap Watch 1\n80.0 tap Records close\n81.0 tap Exit-button\n");
  const Result watched = RunGame(
      {"--headless", "--script", script.string(), "--data-dir", data.String(), "--report", "json"});
  EXPECT_EQ(watched.exitCode, 0) << watched.err;
  EXPECT_EQ(watched.err, "") << "the watched run plays as it was recorded";
  // The script lies inside the compared folder, so it has to go first or it would count as a new
  // file.
  fs::remove(script);
  EXPECT_EQ(Contents(data.Path()), before);

  // No WATCH for a level without a best run.
  Spit(script, "4.0 tap Records-button\n5.0 tap Watch 2\n");
  // Only level 1 was played in this folder, so the tap on Watch 2 finds nothing, and a script step
  // without its target must fail the launch.
  const Result none = RunGame({"--headless", "--script", script.string(), "--data-dir",
                               data.String(), "--report", "json"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("no active object named 'Watch 2'"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace sw::e2e
