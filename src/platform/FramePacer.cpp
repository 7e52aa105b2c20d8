#include "platform/FramePacer.h"

#include <cmath>

namespace sw {

int FramePacer::FramesDue(double nowSeconds) {
  const double elapsed = nowSeconds - base_;
  if (elapsed < 0) {  // the clock stepped back: start counting from here
    base_ = nowSeconds;
    done_ = 0;
    return 0;
  }
  const auto target = static_cast<std::uint64_t>(std::floor(elapsed / kStep));
  if (target <= done_) return 0;
  std::uint64_t due = target - done_;
  if (due > kMaxCatchUp) {
    if (due - kMaxCatchUp > kStallFrames) {
      // Forget the rest of the stall: the next frame is due one step from now.
      base_ = nowSeconds - static_cast<double>(done_ + kMaxCatchUp) * kStep;
    }
    due = kMaxCatchUp;
  }
  done_ += due;
  return static_cast<int>(due);
}

int FramePacer::TakeEarly(double nowSeconds) {
  const double elapsed = nowSeconds - base_;
  if (elapsed < 0) return 0;
  const auto target = static_cast<std::uint64_t>(std::floor(elapsed / kStep));
  if (done_ > target) return 0;
  ++done_;
  return 1;
}

}  // namespace sw
