#pragma once

// The verifier's one-line JSON report (`GAME --verify FILE --report json`), and what the boards
// make of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sw::boards {

struct Report {
  std::string result;  // verified, differs, unreadable, foreign, stopped
  std::string reason;  // empty when verified
  int level = 0;
  int ship = 0;
  std::int64_t seed = 0;
  std::string digest;
  std::int64_t frames = 0;
  std::string outcome;  // won, lost, unfinished, left
  std::int64_t score = 0;
  double lifeLost = 0;
  bool slower = false;
  bool continued = false;
};

// The report in the verifier's stdout (its last non-empty line); nothing, with `error` saying
// what is wrong, for anything else.
std::optional<Report> ParseReport(std::string_view output, std::string& error);

// What the run's row needs to say of it.
struct RunFacts {
  int level = 0;
  int ship = 0;
  std::int64_t seed = 0;
  std::string digest;
};
struct Judgement {
  bool verified = false;
  std::string reason;  // why it is refused
};
// Verified only when the game played it as recorded to a win, as the run claimed to be.
Judgement Judge(const Report& report, const RunFacts& run);

// The short code of a stored reason, as metrics label it ("differs: frame 10: ..." -> differs).
std::string ReasonCode(std::string_view reason);

}  // namespace sw::boards
