/*
 * Compares the float functions Sin, Cos, Tan, SinCos, Atan and Atan2 with the standard library.
 * The sweeps take the truth in long double, turn each error into float steps with UlpsOff and keep
 * the worst, which is asserted once at the end. Edge inputs are compared one by one with
 * SameFloat, and huge angles by whether sine and cosine still lie on one circle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/Trig.h"

namespace sw::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// How many floats apart a result is from the true value, taken in long double.
double UlpsOff(float got, long double truth) {
  const float nearest = static_cast<float>(truth);
  // The gap to the next larger float is the unit: for a truth of 1 it is 2^-23, so an error of
  // 2^-24 counts as 0.5. The truth must be finite, as infinity minus infinity is NaN.
  const float step = std::nextafter(std::fabs(nearest), kInf) - std::fabs(nearest);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - truth) / step);
}

// Bits, so that -0 and 0 and two NaNs are told apart as the C library's would be.
bool SameFloat(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // 0 == -0 holds, so the sign bit has to be compared as well.
  return a == b && std::signbit(a) == std::signbit(b);
}

TEST(Trig, SineCosineAndTangentWithinAStepOfTheTruthAcrossTheAnglesTheGameTurns) {
  double worstSin = 0, worstCos = 0, worstTan = 0;
  // Every angle a rotation in degrees reaches, and a little beyond, at an uneven spacing.
  for (std::int64_t i = -400000; i <= 400000; ++i) {
    // Reaches about 314 radians, just under 50 turns, each way.
    const float x = static_cast<float>(i) * 0.0007853f;
    float s = 0, c = 0;
    SinCos(x, s, c);
    // The truth is taken at the rounded float x, so rounding in the making of x is not counted
    // against the function.
    worstSin = std::max(worstSin, UlpsOff(s, std::sin(static_cast<long double>(x))));
    worstCos = std::max(worstCos, UlpsOff(c, std::cos(static_cast<long double>(x))));
    worstTan = std::max(worstTan, UlpsOff(Tan(x), std::tan(static_cast<long double>(x))));
    ASSERT_TRUE(SameFloat(s, Sin(x)) && SameFloat(c, Cos(x))) << x;
  }
  EXPECT_LE(worstSin, 1.0);
  EXPECT_LE(worstCos, 1.0);
  EXPECT_LE(worstTan, 1.0);
}

TEST(Trig, ArcTangentWithinAStepOfTheTruthInEveryQuadrant) {
  double worst = 0;
  for (int i = -20000; i <= 20000; ++i) {
    const float t = static_cast<float>(i) * 0.0113f;
    worst = std::max(worst, UlpsOff(Atan(t), std::atan(static_cast<long double>(t))));
  }
  for (int i = -300; i <= 300; ++i)
    for (int j = -300; j <= 300; ++j) {
      const float y = static_cast<float>(i) * 0.37f;
      const float x = static_cast<float>(j) * 0.53f;
      // The edge test covers the origin, with each pairing of signed zeros.
      if (x == 0 && y == 0) continue;
      worst = std::max(worst, UlpsOff(Atan2(y, x), std::atan2(static_cast<long double>(y),
                                                              static_cast<long double>(x))));
    }
  EXPECT_LE(worst, 1.0);
}

TEST(Trig, EdgesAsTheCLibraryGivesThem) {
  for (float x : {0.0f, -0.0f, kInf, -kInf, kNaN}) {
    EXPECT_TRUE(SameFloat(Sin(x), std::sin(x))) << x;
    EXPECT_TRUE(SameFloat(Cos(x), std::cos(x))) << x;
    EXPECT_TRUE(SameFloat(Tan(x), std::tan(x))) << x;
    EXPECT_TRUE(SameFloat(Atan(x), std::atan(x))) << x;
  }
  // Pairs are y, then x. The sign of a zero matters: (0, 0) gives 0 but (0, -0) gives pi.
  const float cases[][2] = {
      {0.0f, 0.0f},  {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {1.0f, 0.0f},
      {-1.0f, 0.0f}, {0.0f, -1.0f}, {-0.0f, -1.0f}, {kInf, kInf},   {kInf, -kInf},
      {-kInf, -kInf}, {1.0f, kInf}, {1.0f, -kInf}, {-1.0f, -kInf}, {kInf, 1.0f},
      {kNaN, 1.0f},  {1.0f, kNaN},  {1e-30f, 1e30f},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(SameFloat(Atan2(c[0], c[1]), std::atan2(c[0], c[1])))
        << "atan2(" << c[0] << ", " << c[1] << ") = " << Atan2(c[0], c[1]);
  // Nearly upright: here glibc's own is a step below the nearest float.
  EXPECT_LE(UlpsOff(Atan2(1e30f, -1e-30f), std::atan2(1e30L, -1e-30L)), 0.5);
}

TEST(Trig, HugeAnglesStayOnTheCircle) {
  EXPECT_NEAR(Sin(1e7f), static_cast<float>(std::sin(10000000.0L)), 1e-6);
  EXPECT_NEAR(Cos(-3e6f), static_cast<float>(std::cos(-3000000.0L)), 1e-6);
  // No true value is compared here, only that the pair has length 1.
  for (float x : {1e20f, -3e38f, std::numeric_limits<float>::max()}) {
    float s = 0, c = 0;
    SinCos(x, s, c);
    EXPECT_LE(std::fabs(s), 1.0f) << x;
    EXPECT_NEAR(s * s + c * c, 1.0f, 1e-6) << x;
  }
}

}  // namespace
}  // namespace sw::test
