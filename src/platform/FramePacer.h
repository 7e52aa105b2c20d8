#pragma once

#include <cstdint>

namespace sw {

// Turns wall-clock time into fixed logic frames for a real-time loop. Deadlines are computed
// from a base time, not summed, so rounding never drifts; after a stall at most kMaxCatchUp
// frames run and the base moves forward (no spiral of ever longer catch-ups).
class FramePacer {
 public:
  static constexpr int kMaxCatchUp = 4;
  static constexpr double kStep = 1.0 / 60.0;

  explicit FramePacer(double startSeconds) : base_(startSeconds) {}

  // The number of logic frames to run now, 0 to kMaxCatchUp.
  int FramesDue(double nowSeconds);
  // When the next frame falls due: what a loop without vsync sleeps until.
  double NextDeadline() const { return base_ + static_cast<double>(done_ + 1) * kStep; }

 private:
  double base_;
  std::uint64_t done_ = 0;
};

}  // namespace sw
