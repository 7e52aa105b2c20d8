#include "platform/Trig.h"

#include <cmath>
#include <cstdint>

namespace sw {
namespace {

// Worked in double and rounded once to float at the end: the series below are good to 1e-11 or
// better, so the result is nearly always the nearest float.
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;
// pi/2 split in two: the first part has 33 significant bits, so k * kHalfPiHigh is exact for
// every k below 2^20 and the reduction keeps its precision up to about a million radians.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
// Beyond this the reduction first takes whole turns off, exactly (fmod is exact everywhere).
constexpr double kReduceTurns = 1.0e6;

// sin and cos of r, |r| <= pi/4, by their series to the 11th and 12th power: the first term
// left out is below 1e-11 of the result, far inside a float's half step.
double SinSeries(double r) {
  const double r2 = r * r;
  double s = 1.0 / 39916800.0;  // 1/11!
  s = 1.0 / 362880.0 - r2 * s;
  s = 1.0 / 5040.0 - r2 * s;
  s = 1.0 / 120.0 - r2 * s;
  s = 1.0 / 6.0 - r2 * s;
  return r - r * r2 * s;
}

double CosSeries(double r) {
  const double r2 = r * r;
  double c = 1.0 / 479001600.0;  // 1/12!
  c = 1.0 / 3628800.0 - r2 * c;
  c = 1.0 / 40320.0 - r2 * c;
  c = 1.0 / 720.0 - r2 * c;
  c = 1.0 / 24.0 - r2 * c;
  c = 0.5 - r2 * c;
  return 1.0 - r2 * c;
}

// radians = quadrant * pi/2 + r with |r| <= pi/4 (a hair over where the product below rounds);
// the quadrant taken modulo 4.
int Reduce(double radians, double& r) {
  if (std::fabs(radians) > kReduceTurns) radians = std::fmod(radians, 4 * kHalfPi);
  const double v = radians * (2 / kPi);
  // Rounded by truncation, which every target does inline.
  const auto n = static_cast<std::int64_t>(v + (v < 0 ? -0.5 : 0.5));
  const auto k = static_cast<double>(n);
  r = (radians - k * kHalfPiHigh) - k * kHalfPiLow;
  return static_cast<int>(n & 3);
}

// atan of t in [0, 1].
double AtanUnit(double t) {
  double base = 0;
  if (t > 0.41421356237309503) {  // tan(pi/8): past it, atan t = pi/4 + atan((t-1)/(t+1))
    base = kPi / 4;
    t = (t - 1) / (t + 1);
  }
  // atan u = 2 atan(u / (1 + sqrt(1 + u^2))) brings |u| below 0.2, where the series is short.
  const double v = t / (1 + std::sqrt(1 + t * t));
  const double v2 = v * v;
  double s = 1.0 / 21;
  s = 1.0 / 19 - v2 * s;
  s = 1.0 / 17 - v2 * s;
  s = 1.0 / 15 - v2 * s;
  s = 1.0 / 13 - v2 * s;
  s = 1.0 / 11 - v2 * s;
  s = 1.0 / 9 - v2 * s;
  s = 1.0 / 7 - v2 * s;
  s = 1.0 / 5 - v2 * s;
  s = 1.0 / 3 - v2 * s;
  return base + 2 * (v - v * v2 * s);
}

}  // namespace

void SinCos(float radians, float& sine, float& cosine) {
  if (radians == 0) {  // keeps sin(-0) = -0
    sine = radians;
    cosine = 1;
    return;
  }
  if (!std::isfinite(radians)) {
    sine = cosine = radians - radians;  // NaN, as the C library gives
    return;
  }
  double r = 0;
  const int quadrant = Reduce(radians, r);
  const double s = SinSeries(r);
  const double c = CosSeries(r);
  switch (quadrant) {
    case 0: sine = static_cast<float>(s); cosine = static_cast<float>(c); break;
    case 1: sine = static_cast<float>(c); cosine = static_cast<float>(-s); break;
    case 2: sine = static_cast<float>(-s); cosine = static_cast<float>(-c); break;
    default: sine = static_cast<float>(-c); cosine = static_cast<float>(s); break;
  }
}

float Sin(float radians) {
  float s = 0, c = 0;
  SinCos(radians, s, c);
  return s;
}

float Cos(float radians) {
  float s = 0, c = 0;
  SinCos(radians, s, c);
  return c;
}

float Tan(float radians) {
  if (radians == 0) return radians;
  if (!std::isfinite(radians)) return radians - radians;
  double r = 0;
  const int quadrant = Reduce(radians, r);
  const double s = SinSeries(r);
  const double c = CosSeries(r);
  return static_cast<float>((quadrant & 1) ? -c / s : s / c);
}

float Atan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  double a = 0;
  if (ax == 0 && ay == 0) {
    a = 0;
  } else if (std::isinf(ax) && std::isinf(ay)) {
    a = kPi / 4;
  } else if (ay > ax) {
    a = kHalfPi - AtanUnit(ax / ay);
  } else {
    a = AtanUnit(ay / ax);
  }
  if (std::signbit(x)) a = kPi - a;
  return static_cast<float>(std::copysign(a, static_cast<double>(y)));
}

float Atan(float t) {
  return Atan2(t, 1);
}

}  // namespace sw
