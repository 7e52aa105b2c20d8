#include <gtest/gtest.h>

#include "platform/FramePacer.h"

namespace sw {
namespace {

constexpr double kStep = FramePacer::kStep;

TEST(FramePacer, KeepsOneFramePerTickWithoutDrift) {
  FramePacer pacer(100.0);
  std::uint64_t frames = 0;
  // A display at 59.94 Hz polled for ten minutes: the frame count follows the clock exactly.
  const double tick = 1.0 / 59.94;
  double now = 100.0;
  for (int i = 0; i < 36000; ++i) {
    now += tick;
    const int due = pacer.FramesDue(now);
    ASSERT_LE(due, 2);
    frames += static_cast<std::uint64_t>(due);
  }
  const auto expected = static_cast<std::uint64_t>((now - 100.0) / kStep);
  EXPECT_EQ(frames, expected);
}

TEST(FramePacer, CatchesUpAtMostFourFramesAfterAStall) {
  FramePacer pacer(0.0);
  EXPECT_EQ(pacer.FramesDue(kStep * 1.5), 1);
  EXPECT_EQ(pacer.FramesDue(kStep * 1.5 + 2.0), FramePacer::kMaxCatchUp);  // a two-second stall
  // The stall is forgotten: the next frame falls due one step later, not 116 frames of backlog.
  const double after = kStep * 1.5 + 2.0;
  EXPECT_EQ(pacer.FramesDue(after + kStep * 0.5), 0);
  EXPECT_EQ(pacer.FramesDue(after + kStep * 1.01), 1);
  EXPECT_NEAR(pacer.NextDeadline(), after + kStep * 2, 1e-9);
}

TEST(FramePacer, ClockSteppingBackRunsNothingAndRecovers) {
  FramePacer pacer(10.0);
  EXPECT_EQ(pacer.FramesDue(10.1), 4);
  EXPECT_EQ(pacer.FramesDue(5.0), 0);
  EXPECT_EQ(pacer.FramesDue(5.0 + kStep * 1.01), 1);
}

TEST(FramePacer, SlowPassesNowAndThenDoNotPutTheClockBehind) {
  FramePacer pacer(0.0);
  std::uint64_t frames = 0;
  double now = 0;
  // Passes of 20 ms, and one of 150 ms (nine frames) every second, for a minute.
  for (int second = 0; second < 60; ++second) {
    for (int i = 0; i < 42; ++i) {
      now += 0.02;
      frames += static_cast<std::uint64_t>(pacer.FramesDue(now));
    }
    now += 0.15;
    const int due = pacer.FramesDue(now);
    ASSERT_LE(due, FramePacer::kMaxCatchUp);
    frames += static_cast<std::uint64_t>(due);
  }
  for (int i = 0; i < 5; ++i) {  // the last slow pass's backlog runs out
    now += 0.02;
    frames += static_cast<std::uint64_t>(pacer.FramesDue(now));
  }
  EXPECT_NEAR(static_cast<double>(frames), now / kStep, 1.0);
}

TEST(FramePacer, WakingAtTheNextDeadlineAlwaysFindsThatFrameDue) {
  // A loop that sleeps exactly until NextDeadline must never find nothing due, or it would
  // wait for the same instant again and again.
  for (double start : {0.0, 50.0, 1234.567, 86400.1}) {
    FramePacer pacer(start);
    for (int i = 0; i < 100000; ++i)
      ASSERT_EQ(pacer.FramesDue(pacer.NextDeadline()), 1) << "start " << start << ", frame " << i;
  }
}

TEST(FramePacer, AFrameTakenEarlyKeepsTheDeadlinesOnTheGrid) {
  FramePacer pacer(0.0);
  EXPECT_EQ(pacer.FramesDue(kStep * 1.2), 1);
  EXPECT_EQ(pacer.TakeEarly(kStep * 1.5), 1);  // input arrived: frame 2 runs now
  EXPECT_EQ(pacer.TakeEarly(kStep * 1.6), 0);  // never more than one ahead
  EXPECT_EQ(pacer.FramesDue(kStep * 2.1), 0);  // frame 2 already ran
  EXPECT_EQ(pacer.FramesDue(kStep * 3.05), 1);
  EXPECT_NEAR(pacer.NextDeadline(), kStep * 4, 1e-9);
}

}  // namespace
}  // namespace sw
