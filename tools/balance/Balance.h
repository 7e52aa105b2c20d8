#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::balance {

// The fields of the game's one-line JSON report that the table uses.
struct Report {
  int level = 0;
  std::string outcome;
  double score = 0;
  double gameSeconds = 0;
  double peakObjects = 0;
  std::optional<double> enemies;  // games before the enemy count leave it out
  // Games before stars leave these out.
  std::optional<double> stars;      // earned by a win
  std::optional<double> destroyed;  // enemies destroyed
  std::optional<double> lifeLost;   // damage the ship took
};

struct ParsedReport {
  std::optional<Report> report;
  std::string error;  // why there is no report
};

// The report is the last line of the output that starts with '{'; the game's log goes to stderr,
// but a stray line before the report must not hide it.
ParsedReport ParseReport(std::string_view output);

std::optional<double> Median(std::vector<double> values);

// How one game process ended.
struct ProcessEnd {
  std::string startError;  // set when it never ran
  bool timedOut = false;
  bool exitedCleanly = false;  // exit code 0
  std::string status;          // "exit 2", "signal 11 (Segmentation fault)"
  std::string output;          // standard output
  std::string lastLogLine;     // the last line it wrote to stderr
};

struct RunResult {
  int level = 0;
  std::uint64_t seed = 0;
  std::optional<Report> report;
  std::string failure;  // set exactly when there is no report
};

// A run counts only with a clean exit and a well-formed report for the level it was asked for.
RunResult Judge(int level, std::uint64_t seed, const ProcessEnd& end);

struct TableTitle {
  bool autoplay = true;
  std::uint64_t firstSeed = 1;
  int seeds = 0;
  int ship = 1;  // named in the heading only when not the first
};

// Heading, one row per level, a totals line and the runs without a report. Once a report has
// stars, three more columns are over the won runs: the share of enemies destroyed and the life
// lost (medians), and how many earned one, two and three stars.
std::string FormatMarkdown(const TableTitle& title, const std::vector<RunResult>& runs);

}  // namespace sw::balance
