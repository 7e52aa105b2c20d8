/*
 * Turns the text that game runs print into a Markdown table of medians per level. ParseReport
 * finds and checks the report line in a run's output, Judge uses it together with the way the
 * process ended to produce either a report or a failure text, and FormatMarkdown groups the judged
 * runs by level and lays them out. Problems travel as text in the results, not as exceptions.
 * Nothing is kept between calls and nothing is read or written here; the caller supplies the
 * output and receives a string.
 */
#include "balance/Balance.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

namespace sw::balance {
namespace {

using nlohmann::json;

// One character but three bytes in UTF-8, which is why column widths cannot be taken from size().
constexpr std::string_view kUnknown = "–";

// Strips the carriage return too, so output with CRLF line ends parses. The result is a view into
// the argument's text and must not outlive it.
std::string_view Trim(std::string_view s) {
  const auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  const auto end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Medians of whole counts are whole or halves; a half is shown, a whole without ".0".
std::string Count(double value) {
  // 85 is shown as "85" and 70.5 as "70.5".
  return Fixed(value, value == static_cast<long long>(value) ? 0 : 1);
}

// The formatter is a plain function pointer, so a lambda passed here must not capture anything.
std::string OrUnknown(const std::optional<double>& value, std::string (*show)(double)) {
  return value ? show(*value) : std::string(kUnknown);
}

std::string WinRate(int won, int total) {
  // Reached for a level whose runs all failed, and for a table with no reports at all; dividing by
  // the total would give no usable number.
  if (total == 0) return std::string(kUnknown) + " (0/0)";
  return Fixed(100.0 * won / total, 1) + "% (" + std::to_string(won) + "/" + std::to_string(total) +
         ")";
}

// Log text goes into a code span: no backticks or control characters, and cut short so a
// runaway line does not swamp the table.
std::string CodeSpan(std::string_view text) {
  // The limit is in bytes, not characters.
  constexpr std::size_t kLimit = 160;
  std::string out;
  for (char c : text) {
    if (out.size() >= kLimit) break;
    // Plain char may be signed; without the cast, the bytes of non-ASCII characters would be
    // negative, count as below 0x20 and turn into spaces.
    const auto u = static_cast<unsigned char>(c);
    out.push_back(c == '`' ? '\'' : u < 0x20 || u == 0x7f ? ' ' : c);
  }
  // Each input byte yields one output byte, so a shorter result means the loop stopped at the
  // limit.
  if (text.size() > out.size()) {
    // Never end inside a multi-byte character.
    std::size_t lead = out.size();
    while (lead > 0 && (static_cast<unsigned char>(out[lead - 1]) & 0xC0) == 0x80) --lead;
    // Here lead - 1 is the index of the last character's first byte, which tells how many bytes
    // the character needs. After 159 letters, the first byte of a dash sits at index 159: one byte
    // is there, three are needed, so the text shrinks to 159. Had the dash begun at index 157, all
    // three bytes would be there and it would stay.
    if (lead > 0) {
      const auto first = static_cast<unsigned char>(out[lead - 1]);
      const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
      if (out.size() - (lead - 1) < length) out.resize(lead - 1);
    }
    out += "...";
  }
  return "`" + out + "`";
}

// Columns are padded by characters, not bytes, so that "–" lines up.
std::size_t Width(std::string_view s) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the others counts
  // characters.
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first row is the header. It must exist, and no row may have more cells than it, because it
// sets the number of widths.
std::string MarkdownTable(const std::vector<std::vector<std::string>>& rows) {
  // The minimum of 3 keeps the dashes of the separator row from shrinking to nothing in a narrow
  // column.
  std::vector<std::size_t> widths(rows.front().size(), 3);
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Width(row[c]));
  std::string out;
  // Right-aligns each cell. The subtraction cannot go below zero, since each width is the maximum
  // over its column: in a column 11 wide, "0.0% (0/2)" has 10 characters and gets two spaces
  // before it.
  auto line = [&](const std::vector<std::string>& row) {
    out += "|";
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Appended piece by piece: GCC 12 warns falsely on a chain of + here.
      out.append(1 + widths[c] - Width(row[c]), ' ');
      out.append(row[c]);
      out.append(" |");
    }
    out.push_back('\n');
  };
  line(rows.front());
  out.push_back('|');
  for (std::size_t w : widths) {
    out.push_back(' ');
    // One dash fewer than the width leaves room for the colon, which marks the column as
    // right-aligned.
    out.append(w - 1, '-');
    out.append(": |");
  }
  out.push_back('\n');
  for (std::size_t r = 1; r < rows.size(); ++r) line(rows[r]);
  return out;
}

// How many won runs earned one, two and three stars: "2/5/13".
std::string StarCounts(const std::vector<const Report*>& reports) {
  // Indexed by the star count itself, so slot 0 stays unused; the range check above the increment
  // keeps the index within the array.
  int counts[4] = {0, 0, 0, 0};
  bool any = false;
  for (const Report* r : reports)
    if (r->outcome == "won" && r->stars && *r->stars >= 1 && *r->stars <= 3) {
      ++counts[static_cast<int>(*r->stars)];
      any = true;
    }
  // A dash instead of "0/0/0" when no won run has a star count from 1 to 3.
  if (!any) return std::string(kUnknown);
  return std::to_string(counts[1]) + "/" + std::to_string(counts[2]) + "/" +
         std::to_string(counts[3]);
}

std::string SeedRange(const TableTitle& t) {
  if (t.seeds == 1) return "seed " + std::to_string(t.firstSeed);
  // The last seed is the first plus the count minus one: 5 with 3 seeds gives "seeds 5-7".
  return "seeds " + std::to_string(t.firstSeed) + "-" +
         std::to_string(t.firstSeed + static_cast<std::uint64_t>(t.seeds) - 1);
}

}  // namespace

ParsedReport ParseReport(std::string_view output) {
  std::string_view line;
  // Walks the lines from the last to the first, with end just past the current line. Log lines and
  // blank lines are passed over, and the first line found that opens with a brace is taken even if
  // it proves to be broken; earlier ones are not tried.
  for (std::size_t end = output.size(); end > 0;) {
    const auto start = output.rfind('\n', end - 1);
    const std::size_t begin = start == std::string_view::npos ? 0 : start + 1;
    const std::string_view candidate = Trim(output.substr(begin, end - begin));
    if (candidate.starts_with('{')) {
      line = candidate;
      break;
    }
    // Moving to the newline itself leaves it out of the next line and makes end shrink on each
    // pass, so the loop ends.
    end = start == std::string_view::npos ? 0 : start;
  }
  if (line.empty()) return {std::nullopt, "no report"};
  // The false turns exceptions off: bad JSON comes back as a discarded value, tested next.
  const json j = json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return {std::nullopt, "report is not JSON"};

  // Null stands for both a missing key and a value that is not a number. The pointer refers into j
  // and is valid only as long as j is.
  auto number = [&](const char* key) -> const json* {
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? &*it : nullptr;
  };
  Report r;
  const auto outcome = j.find("outcome");
  if (outcome == j.end() || !outcome->is_string())
    return {std::nullopt, "report without a text outcome"};
  r.outcome = outcome->get<std::string>();
  const json* level = number("level");
  // A level written as 5.0 is refused as well, because the parser stores it as a floating-point
  // number.
  if (!level || !level->is_number_integer()) return {std::nullopt, "report without a whole level"};
  r.level = level->get<int>();
  for (auto [key, field] : {std::pair{"score", &r.score},
                            {"game_seconds", &r.gameSeconds},
                            {"peak_objects", &r.peakObjects}}) {
    const json* value = number(key);
    if (!value) return {std::nullopt, std::string("report without a number for ") + key};
    *field = value->get<double>();
  }
  // Each of these may be missing and then stays unset, but a present key with another type, null
  // included, fails the whole report.
  for (auto [key, field] : {std::pair{"enemies", &r.enemies},
                            {"stars", &r.stars},
                            {"destroyed", &r.destroyed},
                            {"life_lost", &r.lifeLost}}) {
    if (!j.contains(key)) continue;
    const json* value = number(key);
    if (!value) return {std::nullopt, std::string("report with ") + key + " that is not a number"};
    *field = value->get<double>();
  }
  return {r, {}};
}

// Takes its values by copy, so sorting leaves the caller's list in its order.
std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  // For four values mid is 2, so the elements at 1 and 2 are averaged: 1, 2, 3, 4 gives 2.5.
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The checks run in order of precedence: failed start, timeout, bad exit, missing report, wrong
// level. The first that applies gives the reason, and a report is handed on only when none does,
// so a result holds either a report or a failure text.
RunResult Judge(int level, std::uint64_t seed, const ProcessEnd& end) {
  RunResult run{level, seed, std::nullopt, {}};
  std::string why;
  if (!end.startError.empty()) {
    run.failure = "could not start: " + end.startError;
    return run;
  }
  // Parsed before the exit is looked at, because the message for a bad exit says whether a report
  // had been printed.
  ParsedReport parsed = ParseReport(end.output);
  if (end.timedOut)
    why = "did not end in time and was killed";
  else if (!end.exitedCleanly)
    why = end.status + (parsed.report ? " after its report" : ", " + parsed.error);
  else if (!parsed.report)
    why = end.status + ", " + parsed.error;
  else if (parsed.report->level != level)
    why = "report for level " + std::to_string(parsed.report->level);
  if (why.empty()) {
    run.report = std::move(parsed.report);
    return run;
  }
  run.failure = why;
  if (!end.lastLogLine.empty()) run.failure += "; last log line: " + CodeSpan(end.lastLogLine);
  return run;
}

std::string FormatMarkdown(const TableTitle& title, const std::vector<RunResult>& runs) {
  // The map orders the rows by level whatever the order of the runs. It holds pointers into runs,
  // which must stay unchanged until the text is built.
  std::map<int, std::vector<const Report*>> byLevel;
  std::vector<const RunResult*> failed;
  for (const RunResult& run : runs) {
    // Creates the level's entry even when the run has no report, so a level where nothing but
    // failures came back still gets a row.
    auto& reports = byLevel[run.level];
    if (run.report)
      reports.push_back(&*run.report);
    else
      failed.push_back(&run);
  }

  // Tables of games from before stars keep their old columns.
  const bool withStars = std::any_of(runs.begin(), runs.end(), [](const RunResult& run) {
    return run.report && (run.report->stars || run.report->destroyed || run.report->lifeLost);
  });
  std::vector<std::vector<std::string>> rows{{"level", "win rate", "median length (game s)",
                                              "median peak objects", "enemies per minute",
                                              "median score"}};
  // Decided once for the whole table, so the header and the rows get the same number of cells.
  if (withStars)
    rows.front().insert(rows.front().end(), {"won: destroyed", "won: life lost", "won: stars 1/2/3"});
  int wonAll = 0, totalAll = 0;
  for (const auto& [level, reports] : byLevel) {
    int won = 0;
    std::vector<double> length, peak, perMinute, score, destroyed, lifeLost;
    for (const Report* r : reports) {
      // Adds 1 for a win; "lost" and "running" both count as runs that were not won.
      won += r->outcome == "won";
      // A share needs a count of enemies above zero to divide by; 36 destroyed of 40 gives 90.
      if (r->outcome == "won" && r->destroyed && r->enemies && *r->enemies > 0)
        destroyed.push_back(100 * *r->destroyed / *r->enemies);
      if (r->outcome == "won" && r->lifeLost) lifeLost.push_back(*r->lifeLost);
      length.push_back(r->gameSeconds);
      peak.push_back(r->peakObjects);
      score.push_back(r->score);
      // 20 enemies in 30 seconds make 20 / 0.5 = 40 a minute. Runs without the count or with no
      // game time are skipped, so this median may rest on fewer runs than the others.
      if (r->enemies && r->gameSeconds > 0)
        perMinute.push_back(*r->enemies / (r->gameSeconds / 60));
    }
    // Counts reports, not runs, so failed runs do not lower the win rate.
    const int total = static_cast<int>(reports.size());
    wonAll += won;
    totalAll += total;
    rows.push_back({std::to_string(level), WinRate(won, total),
                    OrUnknown(Median(length), [](double v) { return Fixed(v, 1); }),
                    OrUnknown(Median(peak), Count),
                    OrUnknown(Median(perMinute), [](double v) { return Fixed(v, 1); }),
                    OrUnknown(Median(score), Count)});
    if (withStars)
      rows.back().insert(rows.back().end(),
                         {OrUnknown(Median(destroyed), [](double v) { return Fixed(v, 1) + "%"; }),
                          OrUnknown(Median(lifeLost), Count), StarCounts(reports)});
  }

  std::string out =
      "## Balance: " + std::string(title.autoplay ? "built-in pilot (--autoplay)" : "no input") +
      (title.ship != 1 ? ", ship " + std::to_string(title.ship) : std::string()) + ", " +
      SeedRange(title) + "\n\n";
  out += MarkdownTable(rows);
  out += "\nAll levels: " + WinRate(wonAll, totalAll) + " won.";
  if (!failed.empty())
    out += " " + std::to_string(failed.size()) + (failed.size() == 1 ? " run" : " runs") +
           " gave no report (below).";
  out += "\n";
  if (!failed.empty()) {
    out += "\nRuns without a report:\n\n";
    // Listed in the order of the runs passed in, not sorted by level.
    for (const RunResult* run : failed)
      out += "- level " + std::to_string(run->level) + ", seed " + std::to_string(run->seed) +
             ": " + run->failure + "\n";
  }
  return out;
}

}  // namespace sw::balance
