/*
 * Exercises the seeded generator purely through its draws: equal seeds agree, integers fill a
 * half-open range, floats fill a closed one, and a restored state replays what followed it. The
 * seeds are fixed, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "platform/Random.h"

namespace sw {
namespace {

TEST(Random, SameSeedGivesTheSameDrawsAndOtherSeedsDiffer) {
  Random a(42), b(42), c(43);
  std::vector<int> da, db, dc;
  for (int i = 0; i < 100; ++i) {
    da.push_back(a.Range(0, 1000));
    db.push_back(b.Range(0, 1000));
    dc.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(da, db);
  EXPECT_NE(da, dc);
}

TEST(Random, IntegersCoverTheHalfOpenRangeEvenly) {
  Random r(3);
  std::array<int, 101> seen{};  // the firing roll: [0, 101)
  for (int i = 0; i < 101 * 400; ++i) {
    const int v = r.Range(0, 101);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 101);
    ++seen[static_cast<std::size_t>(v)];
  }
  for (int count : seen) {
    // 40400 draws over 101 values average 400 a value. Ordinary scatter is about 20, so bounds 150
    // away catch a skewed mapping without failing by chance.
    EXPECT_GT(count, 250);
    EXPECT_LT(count, 550);
  }
  // An empty range, or a backwards one such as 5 to 2, gives its lower bound.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  // The width here is 2^32 - 1, which does not fit an int.
  const int v = r.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(v, std::numeric_limits<int>::max());
}

TEST(Random, FloatsStayInTheClosedRange) {
  Random r(9);
  float lowest = 10, highest = -10;
  for (int i = 0; i < 200000; ++i) {
    const float v = r.Range(-4.0f, 4.0f);
    ASSERT_GE(v, -4.0f);
    ASSERT_LE(v, 4.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_LT(lowest, -3.99f);
  EXPECT_GT(highest, 3.99f);
  EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

// A restored state goes on with the draws the saved one would have made, whatever was drawn
// in between: a level watched again starts from the state its run had.
TEST(Random, ARestoredStateRepeatsTheDrawsThatFollowedIt) {
  Random r(77);
  for (int i = 0; i < 13; ++i) r.NextU32();
  const Random::State saved = r.Save();
  std::vector<std::uint32_t> first, again;
  for (int i = 0; i < 50; ++i) first.push_back(r.NextU32());
  Random other(5);
  other.Restore(saved);
  for (int i = 0; i < 50; ++i) again.push_back(other.NextU32());
  EXPECT_EQ(first, again);
  EXPECT_EQ(other.Save(), r.Save());
  EXPECT_NE(Random(77).Save(), saved);
}

}  // namespace
}  // namespace sw
