#include "platform/FramePacer.h"

#include <cmath>

namespace sw {

std::uint64_t FramePacer::DueBy(double nowSeconds) const {
  // The division can round either way; the deadline as NextDeadline computes it decides, so a
  // loop woken exactly at NextDeadline always finds that frame due.
  auto n = static_cast<std::uint64_t>(std::floor((nowSeconds - base_) / kStep));
  if (base_ + static_cast<double>(n + 1) * kStep <= nowSeconds) ++n;
  if (n > 0 && base_ + static_cast<double>(n) * kStep > nowSeconds) --n;
  return n;
}

int FramePacer::FramesDue(double nowSeconds) {
  const double elapsed = nowSeconds - base_;
  if (elapsed < 0) {  // the clock stepped back: start counting from here
    base_ = nowSeconds;
    done_ = 0;
    return 0;
  }
  const std::uint64_t target = DueBy(nowSeconds);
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

int FramePacer::FramesDueOnRefresh(double nowSeconds) {
  // A twentieth of the way to halfway each pass: the jitter of a few passes averages out, and
  // the phase settles within a second.
  constexpr double kPull = 0.05;
  const double now = nowSeconds + lead_;
  const int due = FramesDue(now);
  const double left = NextDeadline() - now;
  if (left > 0 && left <= kStep) lead_ += (left - kStep / 2) * kPull;
  return due;
}

int FramePacer::TakeEarly(double nowSeconds) {
  if (nowSeconds < base_) return 0;
  if (done_ > DueBy(nowSeconds)) return 0;
  ++done_;
  return 1;
}

}  // namespace sw
