/*
 * Runs the balance tool as a separate process, pointed at the game's binary, and checks its exit
 * code and the Markdown table it produces. RunBalance builds the quoted command line, and the
 * tests look for fixed fragments of the table rather than the results of play, which may shift
 * with the game's balance.
 */
#include <gtest/gtest.h>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

// The balance tool against the real game.
Result RunBalance(const std::vector<std::string>& args) {
  std::string command = Quote(STARWAKE_BALANCE_BINARY) + " --game " + Quote(STARWAKE_BINARY);
  for (const std::string& a : args) command += " " + Quote(a);
  return RunCommand(command);
}

TEST(BalanceTool, PlaysEverySeedOfALevelAndWritesARow) {
  const Result r = RunBalance({"--levels", "1", "--seeds", "3", "--jobs", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // rfind with position 0 matches only at the start, so nothing may be printed ahead of the
  // heading.
  EXPECT_EQ(r.out.rfind("## Balance: built-in pilot (--autoplay), seeds 1-3\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\n|     1 | "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/3) |"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("without a report"), std::string::npos) << r.out;
}

// A level the game does not have makes it exit 2 with no report: listed, and the exit is 1.
TEST(BalanceTool, RunsWithoutAReportAreListedAndFailTheTool) {
  // Level 30 exists and 31 does not, so one call yields both a normal row and failed runs.
  const Result r = RunBalance({"--levels", "30-31", "--seeds", "2", "--no-input"});
  ASSERT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_EQ(r.out.rfind("## Balance: no input, seeds 1-2\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\n|    30 | "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/2) |"), std::string::npos) << r.out;
  for (const char* line : {"- level 31, seed 1: exit 2, no report", "- level 31, seed 2: exit 2"})
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
}

TEST(BalanceTool, WritesTheTableToTheOutFile) {
  TempDir scratch;
  const std::filesystem::path table = scratch.Path() / "balance.md";
  const Result r =
      RunBalance({"--levels", "2", "--seeds", "1", "--first-seed", "4", "--out", table.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // With --out the table goes to the file alone.
  EXPECT_EQ(r.out, "");
  std::ifstream in(table);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().rfind("## Balance: built-in pilot (--autoplay), seed 4\n", 0), 0u)
      << text.str();
  EXPECT_NE(text.str().find("\n|     2 | "), std::string::npos) << text.str();
  EXPECT_FALSE(std::filesystem::exists(table.string() + ".tmp"));
}

}  // namespace
}  // namespace sw::e2e
