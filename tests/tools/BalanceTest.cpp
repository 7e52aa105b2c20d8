/*
 * Checks the balance tool's own logic on literal text and hand-filled structs, so no game process
 * is started. The tests follow the data's path: options are parsed, a process's output becomes a
 * report, the way it ended decides whether the run counts, and the runs become a Markdown table.
 * Many of them loop over an array of cases, with SCOPED_TRACE naming the case that failed. Errors
 * are mostly matched by a fragment, so their wording may change around it, while a whole small
 * table is compared character by character.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "balance/Balance.h"
#include "balance/Options.h"

namespace sw::balance {
namespace {

TEST(BalanceMedian, OddAndEvenCountsInAnyOrder) {
  struct Case {
    std::vector<double> values;
    std::optional<double> median;
  };
  // Duplicates count separately: {7, 7, 1, 9} sorts to 1, 7, 7, 9 and gives (7 + 7) / 2 = 7. The
  // empty list must give no value rather than 0.
  const Case cases[] = {
      {{}, std::nullopt}, {{5}, 5},       {{3, 1, 2}, 2},       {{4, 1, 3, 2}, 2.5},
      {{7, 7, 1, 9}, 7},  {{10, 20}, 15}, {{9, 1, 8, 2, 7}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.values));
    // Exact comparison works here because the expected medians are whole numbers or halves, which
    // a double holds exactly.
    EXPECT_EQ(Median(c.values), c.median);
  }
}

// The adjacent raw strings join without a newline, which matters because the parser reads a report
// from a single line. Keys such as "frames" and "gems" are not read into the report, so this also
// shows that extra keys do no harm.
constexpr const char* kWithEnemies =
    R"({"level":5,"outcome":"won","score":985,"frames":3821,"game_seconds":63.683,)"
    R"("wall_seconds":0.038,"gems":720,"lock":31,"peak_objects":108,"enemies":57})";
constexpr const char* kWithoutEnemies =
    R"({"level":2,"outcome":"lost","score":40,"frames":600,"game_seconds":10.5,)"
    R"("wall_seconds":0.01,"gems":0,"lock":1,"peak_objects":77})";

TEST(BalanceReport, ReadsTheFieldsWithAndWithoutEnemies) {
  struct Case {
    const char* name;
    std::string output;
    int level;
    const char* outcome;
    double score, gameSeconds, peakObjects;
    std::optional<double> enemies;
  };
  // The CRLF case depends on the carriage return being trimmed. The last case has two valid
  // reports followed by blank lines: the blank lines are skipped from the end and level 5 wins
  // over the earlier level 2.
  const Case cases[] = {
      {"with enemies", kWithEnemies, 5, "won", 985, 63.683, 108, 57},
      {"without enemies", kWithoutEnemies, 2, "lost", 40, 10.5, 77, std::nullopt},
      {"after a log line, with CRLF", std::string("Ads initialised\n") + kWithoutEnemies + "\r\n",
       2, "lost", 40, 10.5, 77, std::nullopt},
      {"the last of two reports", std::string(kWithoutEnemies) + "\n" + kWithEnemies + "\n\n", 5,
       "won", 985, 63.683, 108, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedReport parsed = ParseReport(c.output);
    // An ASSERT, because the lines below dereference the report; a failure here leaves the test
    // and skips the remaining cases.
    ASSERT_TRUE(parsed.report) << parsed.error;
    EXPECT_EQ(parsed.report->level, c.level);
    EXPECT_EQ(parsed.report->outcome, c.outcome);
    EXPECT_DOUBLE_EQ(parsed.report->score, c.score);
    EXPECT_DOUBLE_EQ(parsed.report->gameSeconds, c.gameSeconds);
    EXPECT_DOUBLE_EQ(parsed.report->peakObjects, c.peakObjects);
    EXPECT_EQ(parsed.report->enemies, c.enemies);
  }
}

TEST(BalanceReport, RejectsOutputThatIsNoReport) {
  struct Case {
    std::string output;
    const char* error;
  };
  // After the outputs with no report line or with broken JSON, each case spoils one field: it is
  // missing, has the wrong type or, for the level, is 1.5 and so not whole. "enemies" may be
  // absent, but once present it must be a number, so null is refused.
  const Case cases[] = {
      {"", "no report"},
      {"Ads initialised\n", "no report"},
      {R"({"level":1,"outcome":"won")", "report is not JSON"},
      {R"({"level":1,"score":3,"game_seconds":1,"peak_objects":2})", "outcome"},
      {R"({"level":1.5,"outcome":"won","score":3,"game_seconds":1,"peak_objects":2})", "level"},
      {R"({"level":1,"outcome":"won","score":3,"peak_objects":2})", "game_seconds"},
      {R"({"level":1,"outcome":"won","score":"3","game_seconds":1,"peak_objects":2})", "score"},
      {R"({"level":1,"outcome":"won","score":3,"game_seconds":1})", "peak_objects"},
      {R"({"level":1,"outcome":"won","score":3,"game_seconds":1,"peak_objects":2,"enemies":null})",
       "enemies"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const ParsedReport parsed = ParseReport(c.output);
    EXPECT_FALSE(parsed.report);
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
}

TEST(BalanceJudge, OnlyACleanExitWithTheRightLevelCounts) {
  // The good run from which the failing cases are derived; its report is for level 5.
  ProcessEnd clean;
  clean.exitedCleanly = true;
  clean.status = "exit 0";
  clean.output = kWithEnemies;

  struct Case {
    const char* name;
    ProcessEnd end;
    int level;
    const char* failure;  // empty: the run counts
  };
  // Works on a copy of the clean run, so each case differs from it only in what its lambda
  // changes.
  auto with = [&](auto change) {
    ProcessEnd e = clean;
    change(e);
    return e;
  };
  // The cases for a failed start and for a timeout keep the clean exit flag and the valid level 5
  // report, so they prove that those two conditions outrank a good report. In the wrong argument
  // case the log line's backticks come back as apostrophes and its tab as a space, which keeps the
  // code span whole.
  const Case cases[] = {
      {"clean", clean, 5, ""},
      {"clean without a report", with([](ProcessEnd& e) { e.output = "hello\n"; }), 5,
       "exit 0, no report"},
      {"crash after the report", with([](ProcessEnd& e) {
         e.exitedCleanly = false;
         e.status = "signal 6 (Aborted)";
       }),
       5, "signal 6 (Aborted) after its report"},
      {"wrong argument", with([](ProcessEnd& e) {
         e.exitedCleanly = false;
         e.status = "exit 2";
         e.output.clear();
         e.lastLogLine = "starwake: --level 31: `no`\tsuch";
       }),
       31, "exit 2, no report; last log line: `starwake: --level 31: 'no' such`"},
      {"never started", with([](ProcessEnd& e) { e.startError = "No such file or directory"; }), 5,
       "could not start: No such file or directory"},
      {"killed at the wall-clock limit", with([](ProcessEnd& e) { e.timedOut = true; }), 5,
       "killed"},
      {"another level's report", clean, 6, "report for level 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = Judge(c.level, 9, c.end);
    EXPECT_EQ(run.level, c.level);
    EXPECT_EQ(run.seed, 9u);
    // A run has a report exactly when no failure is expected.
    EXPECT_EQ(run.report.has_value(), *c.failure == '\0');
    // An empty fragment would be found in any string, so the success case needs its own exact
    // check.
    if (*c.failure)
      EXPECT_NE(run.failure.find(c.failure), std::string::npos) << run.failure;
    else
      EXPECT_EQ(run.failure, "");
  }
}

TEST(BalanceJudge, ALongLogLineIsCutOnACharacterBoundary) {
  // The three bytes of "–" straddle the cut after 160 bytes, or end just at it.
  struct Case {
    std::size_t before;
    std::string kept;
  };
  // With 159 letters only one byte of the dash fits and with 158 only two, so the partial dash is
  // dropped. With 157 all three fit, 157 + 3 = 160, and the dash stays.
  const Case cases[] = {
      {159, std::string(159, 'x')},
      {158, std::string(158, 'x')},
      {157, std::string(157, 'x') + "–"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // The output stays empty, so the run fails, and that is what brings the log line into the
    // message.
    ProcessEnd end;
    end.status = "exit 1";
    end.lastLogLine = std::string(c.before, 'x') + "–tail";
    const RunResult run = Judge(1, 1, end);
    // The backticks and dots are part of the search, so the kept text must match in full and not
    // just as a piece of a longer one.
    EXPECT_NE(run.failure.find("`" + c.kept + "...`"), std::string::npos) << run.failure;
  }
}

// What games with stars add to a report.
struct Stars {
  // Left unset by default, so a run built without them looks like a report from a game that has no
  // stars.
  std::optional<double> stars, destroyed, lifeLost;
};

// Builds a run that counts: the level goes into both the run and its report, and the failure text
// is empty.
RunResult Played(int level, std::uint64_t seed, double score, double seconds, double peak,
                 std::optional<double> enemies, const char* outcome = "won", Stars extra = {}) {
  return {level,
          seed,
          Report{level, outcome, score, seconds, peak, enemies, extra.stars, extra.destroyed,
                 extra.lifeLost},
          {}};
}

TEST(BalanceTable, ASmallSetOfRuns) {
  // Level 2's lengths 20.25 and 400 have the median 210.125, shown as 210.1, and its peaks 70 and
  // 71 give 70.5. Its third run has no report, so it is left out of both the 0/2 and the total of
  // 2/5 and appears only in the list below the table.
  const std::vector<RunResult> runs{
      Played(1, 1, 100, 60, 80, 30),                       // 30 a minute
      Played(1, 2, 300, 30, 90, 20),                       // 40 a minute
      Played(1, 3, 200, 45, 85, std::nullopt, "lost"),     // not counted for enemies
      Played(2, 1, 50, 20.25, 70, std::nullopt, "lost"),   //
      Played(2, 2, 75, 400, 71, std::nullopt, "running"),  // at the time limit: not a win
      {2, 3, std::nullopt, "exit 2, no report"},
  };
  // The whole text is compared, so a change to a heading, a column width or the rounding must be
  // repeated here.
  EXPECT_EQ(FormatMarkdown({true, 1, 3}, runs),
            "## Balance: built-in pilot (--autoplay), seeds 1-3\n"
            "\n"
            "| level |    win rate | median length (game s) | median peak objects |"
            " enemies per minute | median score |\n"
            "| ----: | ----------: | ---------------------: | ------------------: |"
            " -----------------: | -----------: |\n"
            "|     1 | 66.7% (2/3) |                   45.0 |                  85 |"
            "               35.0 |          200 |\n"
            "|     2 |  0.0% (0/2) |                  210.1 |                70.5 |"
            "                  – |         62.5 |\n"
            "\n"
            "All levels: 40.0% (2/5) won. 1 run gave no report (below).\n"
            "\n"
            "Runs without a report:\n"
            "\n"
            "- level 2, seed 3: exit 2, no report\n");
}

TEST(BalanceReport, ReadsTheStarsAndWhatTheyCameFrom) {
  const ParsedReport parsed = ParseReport(
      R"({"level":3,"outcome":"won","score":995,"game_seconds":80.2,"peak_objects":109,)"
      R"("enemies":57,"stars":2,"best":1200,"destroyed":52,"life_lost":135})");
  ASSERT_TRUE(parsed.report) << parsed.error;
  EXPECT_EQ(parsed.report->stars, 2);
  EXPECT_EQ(parsed.report->destroyed, 52);
  EXPECT_EQ(parsed.report->lifeLost, 135);
  // These keys are optional, but a quoted "3" must be refused and the error must name the key.
  for (const char* key : {"stars", "destroyed", "life_lost"}) {
    SCOPED_TRACE(key);
    const ParsedReport bad = ParseReport(
        std::string(R"({"level":1,"outcome":"won","score":3,"game_seconds":1,"peak_objects":2,")") +
        key + R"(":"3"})");
    EXPECT_FALSE(bad.report);
    EXPECT_NE(bad.error.find(key), std::string::npos) << bad.error;
  }
}

// The star columns are over the won runs only, and appear once any report has stars.
TEST(BalanceTable, StarColumnsCountTheWonRuns) {
  // The lost runs carry values that would shift the medians if they were counted: level 2 would
  // show (40 + 90) / 2 = 65% destroyed instead of 40%, and 200 life lost instead of 90.
  const std::vector<RunResult> runs{
      Played(1, 1, 100, 60, 80, 40, "won", {3, 40, 0}),
      Played(1, 2, 100, 60, 80, 40, "won", {2, 36, 150}),
      Played(1, 3, 100, 60, 80, 40, "won", {3, 38, 20}),
      Played(1, 4, 100, 60, 80, 40, "lost", {0, 10, 300}),  // not counted
      Played(2, 1, 100, 60, 80, 50, "won", {1, 20, 90}),
      Played(2, 2, 100, 60, 80, 50, "lost", {0, 45, 310}),
      Played(3, 1, 100, 60, 80, 50, "lost", {0, 30, 300}),
  };
  const std::string table = FormatMarkdown({true, 1, 4}, runs);
  // Cuts out the header row alone, from the first "| level" up to its newline.
  const auto header = table.substr(table.find("| level"), table.find('\n', table.find("| level")) -
                                                             table.find("| level"));
  EXPECT_NE(header.find("| won: destroyed | won: life lost | won: stars 1/2/3 |"),
            std::string::npos)
      << header;
  // Level 1: 40, 36 and 38 of 40 destroyed, a median of 95%; 0, 150 and 20 lost, median 20.
  EXPECT_NE(table.find("|          95.0% |             20 |            0/1/2 |\n"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("|          40.0% |             90 |            1/0/0 |\n"),
            std::string::npos)
      << table;
  // Only level 3 can end in three dashes, since the other two levels have won runs with stars.
  EXPECT_NE(table.find("|              – |              – |                – |\n"),
            std::string::npos)
      << "a level never won" << table;
}

TEST(BalanceTable, TheHeadingNamesTheModeAndTheSeeds) {
  struct Case {
    TableTitle title;
    const char* heading;
  };
  // The numbers are the first seed and the count of seeds, not the last seed: 5 and 3 give 5-7. A
  // single seed is written without a range, and a ship is named only when it is not ship 1.
  const Case cases[] = {
      {{true, 1, 20}, "## Balance: built-in pilot (--autoplay), seeds 1-20\n"},
      {{false, 5, 3}, "## Balance: no input, seeds 5-7\n"},
      {{false, 7, 1}, "## Balance: no input, seed 7\n"},
      {{true, 1, 20, 4}, "## Balance: built-in pilot (--autoplay), ship 4, seeds 1-20\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    const std::string text = FormatMarkdown(c.title, {Played(1, c.title.firstSeed, 1, 1, 1, 1)});
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.heading);
  }
}

TEST(BalanceOptions, ReadsGoodArgumentsAndNamesBadOnes) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
    // These defaults are what an empty argument list must produce, so a case lists values only up
    // to the last one it changes.
    int firstLevel = 1, lastLevel = 30, seeds = 20, jobs = 0;
    std::uint64_t firstSeed = 1;
    bool autoplay = true;
    int ship = 1;
  };
  // Of --autoplay and --no-input the later one wins. Ships run from 1 to 5. The seed
  // 18446744073709551615 is the largest 64-bit value, so a second seed after it would wrap around.
  // In the --out case another option stands where the value belongs and must not be taken as the
  // value.
  const Case cases[] = {
      {{}, ""},
      {{"--levels", "3-7", "--seeds", "5", "--first-seed", "0", "--jobs", "2"}, "", 3, 7, 5, 2, 0},
      {{"--levels", "12"}, "", 12, 12},
      {{"--autoplay", "--no-input"}, "", 1, 30, 20, 0, 1, false},
      {{"--no-input", "--autoplay"}, "", 1, 30, 20, 0, 1, true},
      {{"--ship", "5"}, "", 1, 30, 20, 0, 1, true, 5},
      {{"--ship", "0"}, "--ship"},
      {{"--ship", "6"}, "--ship"},
      {{"--ship"}, "--ship"},
      {{"--levels", "0-3"}, "--levels"},
      {{"--levels", "7-3"}, "--levels"},
      {{"--levels", "1-"}, "--levels"},
      {{"--levels", "1-1001"}, "--levels"},
      {{"--seeds", "0"}, "--seeds"},
      {{"--jobs", "two"}, "--jobs"},
      {{"--first-seed", "-1"}, "--first-seed"},
      {{"--first-seed", "18446744073709551615", "--seeds", "2"}, "largest seed"},
      {{"--out", "--seeds", "3"}, "--out"},
      {{"--game"}, "--game"},
      {{"--fast"}, "--fast"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ParsedOptions parsed = ParseOptions(c.args);
    if (*c.error) {
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
      // The options of a refused command line are not checked.
      continue;
    }
    ASSERT_EQ(parsed.error, "");
    const Options& o = parsed.options;
    EXPECT_EQ(o.firstLevel, c.firstLevel);
    EXPECT_EQ(o.lastLevel, c.lastLevel);
    EXPECT_EQ(o.seeds, c.seeds);
    EXPECT_EQ(o.jobs, c.jobs);
    EXPECT_EQ(o.firstSeed, c.firstSeed);
    EXPECT_EQ(o.autoplay, c.autoplay);
    EXPECT_EQ(o.ship, c.ship);
  }
}

}  // namespace
}  // namespace sw::balance
