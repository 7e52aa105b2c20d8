/*
 * Turns the verifier's printed output into a verdict on a run. ParseReport takes the last line
 * with text, insists on each field with its JSON type and on a known result word, and yields a
 * Report. Judge then holds that report against what the run's row says and gives a refusal reason
 * whose first part, up to a colon, ReasonCode cuts out. The functions share no state; failures to
 * parse come back through the error string.
 */
#include "boards/Report.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

namespace sw::boards {

namespace {

// Trailing blanks go first, so "log\n{...}\n\n" yields "{...}". Without a line break the whole
// text is the line.
std::string_view LastLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  const auto start = text.rfind('\n');
  return start == std::string_view::npos ? text : text.substr(start + 1);
}

// The JSON type is checked before get, which would throw on a mismatch. A failure leaves the
// target as it was.
template <typename T>
bool Take(const nlohmann::json& j, const char* key, T& into, std::string& error) {
  const auto it = j.find(key);
  bool fits = it != j.end();
  if (fits) {
    if constexpr (std::is_same_v<T, std::string>)
      fits = it->is_string();
    else if constexpr (std::is_same_v<T, bool>)
      fits = it->is_boolean();
    else if constexpr (std::is_floating_point_v<T>)
      fits = it->is_number();
    else
      fits = it->is_number_integer();
  }
  if (!fits) {
    error = std::string("the report has no ") + key + " of the right kind";
    return false;
  }
  into = it->get<T>();
  return true;
}

}  // namespace

std::optional<Report> ParseReport(std::string_view output, std::string& error) {
  const std::string_view line = LastLine(output);
  if (line.empty()) {
    error = "the verifier printed no report";
    return std::nullopt;
  }
  // With exceptions turned off here, malformed text comes back as a discarded value, tested next.
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the verifier's report is not a JSON object";
    return std::nullopt;
  }
  Report r;
  if (!Take(j, "result", r.result, error) || !Take(j, "reason", r.reason, error) ||
      !Take(j, "level", r.level, error) || !Take(j, "ship", r.ship, error) ||
      !Take(j, "seed", r.seed, error) || !Take(j, "digest", r.digest, error) ||
      !Take(j, "frames", r.frames, error) || !Take(j, "outcome", r.outcome, error) ||
      !Take(j, "score", r.score, error) || !Take(j, "life_lost", r.lifeLost, error) ||
      !Take(j, "slower", r.slower, error) || !Take(j, "continued", r.continued, error))
    return std::nullopt;
  static constexpr std::string_view kResults[] = {"verified", "differs", "unreadable", "foreign",
                                                  "stopped"};
  // Judge puts this word in front of the stored reason, so an unknown one must not get through.
  if (std::find(std::begin(kResults), std::end(kResults), r.result) == std::end(kResults)) {
    error = "the report's result '" + r.result + "' is none the boards know";
    return std::nullopt;
  }
  return r;
}

Judgement Judge(const Report& report, const RunFacts& run) {
  if (report.result != "verified") {
    // Kept to a line a page can show.
    std::string why = report.reason.substr(0, 300);
    return {false, why.empty() ? report.result : report.result + ": " + why};
  }
  // The outcome is tested before the identity, so a lost run with another seed is refused as
  // "lost", not as a mismatch.
  if (report.outcome != "won") return {false, report.outcome};
  if (report.level != run.level || report.ship != run.ship || report.seed != run.seed ||
      report.digest != run.digest)
    return {false, "mismatch: the game played another level, ship, seed or build than the run's"};
  return {true, {}};
}

// With no colon, find gives npos and substr keeps the whole text: "lost" stays "lost".
std::string ReasonCode(std::string_view reason) {
  const auto colon = reason.find(':');
  return std::string(reason.substr(0, colon));
}

}  // namespace sw::boards
