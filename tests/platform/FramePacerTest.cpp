#include <gtest/gtest.h>

#include <map>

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

// Wake-ups of a display at `hz`, each up to `jitter` seconds late, as a browser's animation
// frames come; the first refresh `phase` seconds after the pacer's start.
class Refreshes {
 public:
  Refreshes(double hz, double phase, double jitter)
      : period_(1 / hz), phase_(phase), jitter_(jitter) {}
  double Next() {
    seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
    const double late =
        static_cast<double>(seed_ >> 40) / static_cast<double>(1ULL << 24) * jitter_;
    return phase_ + static_cast<double>(count_++) * period_ + late;
  }
  double Elapsed() const { return phase_ + static_cast<double>(count_) * period_; }

 private:
  double period_, phase_, jitter_;
  std::uint64_t count_ = 0, seed_ = 12345;
};

// Frames run per pass, counted after the first two seconds.
std::map<int, int> FramesPerPass(bool onRefresh, double hz, double phase, int passes) {
  FramePacer pacer(0.0);
  Refreshes display(hz, phase, 0.002);
  std::map<int, int> counts;
  for (int i = 0; i < passes; ++i) {
    const double now = display.Next();
    const int due = onRefresh ? pacer.FramesDueOnRefresh(now) : pacer.FramesDue(now);
    if (now > 2.0) ++counts[due];
  }
  return counts;
}

TEST(FramePacer, OnRefreshRunsOneFrameEachRefreshWhateverThePhase) {
  // Refreshes whose jitter straddles the deadlines put some frames a pass early or late
  // unless the deadlines move; so do others, once the deadlines have moved to them.
  const std::map<int, int> straddling = FramesPerPass(false, 60, -0.001, 6000);
  EXPECT_GT(straddling.count(0) + straddling.count(2), 0u) << "the case needs jitter";
  for (double phase : {-0.001, 0.0, 0.001, kStep / 2, kStep * 0.9}) {
    const std::map<int, int> locked = FramesPerPass(true, 60, phase, 6000);
    ASSERT_EQ(locked.size(), 1u) << "phase " << phase;
    EXPECT_EQ(locked.begin()->first, 1) << "phase " << phase;
  }
}

TEST(FramePacer, OnRefreshFollowsADisplayNearSixtyHertz) {
  // Ten minutes at 59.94 Hz: a frame every refresh, so the game clock runs on the display's.
  FramePacer pacer(0.0);
  Refreshes display(59.94, 0.0, 0.002);
  std::uint64_t frames = 0;
  for (int i = 0; i < 36000; ++i) {
    const int due = pacer.FramesDueOnRefresh(display.Next());
    if (i >= 120) {
      ASSERT_EQ(due, 1) << "refresh " << i;
    }
    frames += static_cast<std::uint64_t>(due);
  }
  EXPECT_NEAR(static_cast<double>(frames), 36000.0, 2.0);
}

TEST(FramePacer, OnRefreshAtOtherRatesKeepsToTheWallClock) {
  // 120 Hz: every other refresh runs a frame. 50 Hz and 75 Hz cannot be followed: frames come
  // unevenly, but as many as the time allows.
  for (double hz : {120.0, 50.0, 75.0}) {
    FramePacer pacer(0.0);
    Refreshes display(hz, 0.003, 0.002);
    std::uint64_t frames = 0;
    int previous = -1;
    for (int i = 0; i < static_cast<int>(hz) * 600; ++i) {
      const int due = pacer.FramesDueOnRefresh(display.Next());
      ASSERT_LE(due, 2) << hz << " Hz, refresh " << i;
      if (hz == 120.0 && i >= 240) {
        ASSERT_NE(due, previous) << "refresh " << i << " runs a frame only every other time";
      }
      previous = due;
      frames += static_cast<std::uint64_t>(due);
    }
    EXPECT_NEAR(static_cast<double>(frames), display.Elapsed() / kStep, 2.0) << hz << " Hz";
  }
}

TEST(FramePacer, OnRefreshCatchesUpAfterASlowPassAndFollowsAgain) {
  FramePacer pacer(0.0);
  Refreshes display(60, 0.0, 0.002);
  std::uint64_t frames = 0;
  int caughtUp = 0;
  for (int i = 0; i < 3600; ++i) {
    double now = display.Next();
    if (i % 600 == 300) {  // a pass held up for three refreshes (a slow frame in the browser)
      for (int k = 0; k < 3; ++k) now = display.Next();
      i += 3;
      const int due = pacer.FramesDueOnRefresh(now);
      EXPECT_EQ(due, 4) << "refresh " << i;
      caughtUp += due;
      frames += static_cast<std::uint64_t>(due);
      continue;
    }
    const int due = pacer.FramesDueOnRefresh(now);
    if (i >= 120) {
      ASSERT_EQ(due, 1) << "refresh " << i;
    }
    frames += static_cast<std::uint64_t>(due);
  }
  EXPECT_EQ(caughtUp, 6 * 4);
  EXPECT_NEAR(static_cast<double>(frames), display.Elapsed() / kStep, 2.0);
}

}  // namespace
}  // namespace sw
