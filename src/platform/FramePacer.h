#pragma once

#include <cstdint>

namespace sw {

// Turns wall-clock time into fixed logic frames for a real-time loop. Deadlines are computed
// from a base time, not summed, so rounding never drifts. A pass runs at most kMaxCatchUp
// frames; a backlog that is left over is run by the next passes, so a slow pass now and then
// costs the game clock nothing. Only a stall (more than kStallFrames behind) is forgotten: the
// base moves forward, no spiral of ever longer catch-ups.
class FramePacer {
 public:
  static constexpr int kMaxCatchUp = 4;
  static constexpr int kStallFrames = 15;
  static constexpr double kStep = 1.0 / 60.0;

  explicit FramePacer(double startSeconds) : base_(startSeconds) {}

  // The number of logic frames to run now, 0 to kMaxCatchUp.
  int FramesDue(double nowSeconds);
  // Lets one frame run before its time (input arrived while waiting for it): 1 when that frame
  // was not due yet and none runs ahead already, else 0. The deadlines after it stay where they
  // were, so the clock neither drifts nor races.
  int TakeEarly(double nowSeconds);
  // For a loop that the display wakes once a refresh (a browser's animation frames): the frames
  // due, with the deadlines drawn slowly to halfway between two wake-ups. A deadline close to
  // the wake-ups would let their jitter move a frame into the pass before or after it: one
  // picture shown twice, the next skipped. A display near 60 Hz (59.94, say) is followed
  // exactly: one frame a refresh, the game clock on the display's. At 120 Hz every other pass
  // runs a frame; a rate far from either is not followed, and the clock keeps to the wall's.
  // Not to be mixed with FramesDue.
  int FramesDueOnRefresh(double nowSeconds);
  // When the next frame falls due: what a loop without vsync sleeps until.
  double NextDeadline() const { return base_ + static_cast<double>(done_ + 1) * kStep; }

 private:
  // How many frames have fallen due by then, counted from the base.
  std::uint64_t DueBy(double nowSeconds) const;

  double base_;
  std::uint64_t done_ = 0;
  double lead_ = 0;  // how far FramesDueOnRefresh's clock is ahead of the one it is given
};

}  // namespace sw
