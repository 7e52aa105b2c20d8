#pragma once

#include <algorithm>

namespace sw {

// Top sideways speed of a sweep, and also the rate at which an idle sideways speed dies away.
inline constexpr float kTopSideSpeed = 5.5f;

// One sideways speed of a sweep: builds up at `rate` towards the top speed while `driving`,
// otherwise fades at the top speed's own rate, so turns overshoot a little and reverse smoothly.
inline float SweepSpeed(float speed, bool driving, float rate, float dt) {
  if (driving) return std::min(speed + rate * dt, kTopSideSpeed);
  return std::max(speed - kTopSideSpeed * dt, 0.0f);
}

}  // namespace sw
