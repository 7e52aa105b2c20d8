/*
 * A PCG32 generator whose two Range overloads draw through NextU32, so the order and number of
 * draws decide all later results.
 */
#include "platform/Random.h"

namespace sw {

void Random::Seed(std::uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the state to run through its full period.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed ^ 0x853c49e6748fea9bULL;
  NextU32();
}

std::uint32_t Random::NextU32() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask keeps the shift below 32 when rot is 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int max) {
  // An empty range consumes no draw.
  if (max <= min) return min;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // Lemire's multiply-and-reject: unbiased for every span.
  std::uint64_t m = std::uint64_t{NextU32()} * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span, 6 for a span of 10; redrawing below it removes the bias.
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = std::uint64_t{NextU32()} * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32u));
}

float Random::Range(float min, float max) {
  // 24 bits: every step is exactly representable, and the top draw gives exactly max.
  const float t = static_cast<float>(NextU32() >> 8u) / 16777215.0f;
  return t >= 1.0f ? max : min + (max - min) * t;
}

}  // namespace sw
