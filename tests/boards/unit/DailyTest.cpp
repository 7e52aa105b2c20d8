// The daily draw: the same for everyone on a day, another the next, and nothing anyone without
// the secret can work out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "boards/Daily.h"

namespace sw::boards {
namespace {

std::tuple<int, int, std::int64_t> Draw(const Daily& d) { return {d.level, d.ship, d.seed}; }

TEST(Daily, TheSameDayDrawsTheSame) {
  EXPECT_EQ(Draw(DailyFor("secret", "2027-01-05")), Draw(DailyFor("secret", "2027-01-05")));
  EXPECT_EQ(DailyFor("secret", "2027-01-05").date, "2027-01-05");
}

TEST(Daily, DaysAndSecretsDrawApart) {
  EXPECT_NE(Draw(DailyFor("secret", "2027-01-05")), Draw(DailyFor("secret", "2027-01-06")));
  EXPECT_NE(Draw(DailyFor("secret", "2027-01-05")), Draw(DailyFor("secreu", "2027-01-05")));
}

TEST(Daily, AYearStaysInRangeAndVisitsEveryLevelAndShip) {
  std::set<int> levels, ships;
  std::set<std::int64_t> seeds;
  for (std::time_t day = 0; day < 365; ++day) {
    const std::string date = UtcDate(1798761600 + day * 86400);  // from 2027-01-01
    const Daily d = DailyFor("a secret of the service", date);
    ASSERT_GE(d.level, 1) << date;
    ASSERT_LE(d.level, 30) << date;
    ASSERT_GE(d.ship, 1) << date;
    ASSERT_LE(d.ship, 5) << date;
    ASSERT_GE(d.seed, 1) << date;
    ASSERT_LE(d.seed, 0x7fffffff) << date;
    levels.insert(d.level);
    ships.insert(d.ship);
    seeds.insert(d.seed);
  }
  EXPECT_EQ(levels.size(), 30u);
  EXPECT_EQ(ships.size(), 5u);
  EXPECT_EQ(seeds.size(), 365u);
}

TEST(Daily, DatesAreUtcDays) {
  EXPECT_EQ(UtcDate(0), "1970-01-01");
  EXPECT_EQ(UtcDate(86399), "1970-01-01");
  EXPECT_EQ(UtcDate(86400), "1970-01-02");
  EXPECT_EQ(UtcDate(951782400), "2000-02-29");
}

}  // namespace
}  // namespace sw::boards
