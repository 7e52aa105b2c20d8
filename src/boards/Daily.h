#pragma once

// The daily challenge: one level, ship and seed for everyone on a day, drawn from a secret so
// that nobody can practise tomorrow's today.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace sw::boards {

struct Daily {
  std::string date;  // YYYY-MM-DD, UTC
  int level = 1;     // 1 to 30
  int ship = 1;      // 1 to 5
  std::int64_t seed = 1;  // 1 to 2^31 - 1
};

// The day's draw: HMAC-SHA256(secret, date), its bytes taken apart into level, ship and seed.
Daily DailyFor(std::string_view secret, std::string_view date);
// The UTC date of a time, YYYY-MM-DD.
std::string UtcDate(std::time_t when);

}  // namespace sw::boards
