/*
 * Runs RunLoop against small backends, the timed ones on a clock that is a plain variable, so
 * timing is tested without real waiting. Gather counts one frame, and in the timed backends
 * Present closes the batch gathered since the present before it and moves the clock on. The tests
 * then compare those batches with the world's frame count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "platform/Backend.h"
#include "platform/Component.h"
#include "platform/GameLoop.h"
#include "platform/GameObject.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

// A real-time backend on a simulated clock: each present takes `presentCost` seconds, and one
// present stalls for `stall` seconds.
class SimulatedDisplay final : public Backend {
 public:
  double clock = 50.0;
  double presentCost = 0.004;
  int stallAtPresent = -1;
  double stall = 0;
  std::vector<int> framesPerPresent;
  std::uint64_t gathered = 0;
  double waitedUntilMax = 0;

  void Gather(InputFrame& frame) override {
    frame.Clear();
    ++gathered;
    ++pending_;
  }
  void Present(World&) override {
    framesPerPresent.push_back(pending_);
    pending_ = 0;
    clock += presentCost;
    // The size is read after the push, so presents count from 1: a value of 100 stalls the
    // hundredth, and the default -1 matches none.
    if (static_cast<int>(framesPerPresent.size()) == stallAtPresent) clock += stall;
  }
  bool Realtime() const override { return true; }
  double Now() const override { return clock; }
  // The maximum keeps the clock from running backwards when the deadline has already passed.
  void WaitUntil(double seconds) override { clock = std::max(clock, seconds); }

 private:
  int pending_ = 0;
};

TEST(GameLoop, RealTimeRunsSixtyFramesPerSecondAndCatchesUpAtMostFour) {
  Harness h;
  SimulatedDisplay display;
  display.stallAtPresent = 100;
  display.stall = 1.5;
  RunLoop(h.world, display, std::numeric_limits<std::uint64_t>::max(),
          [&] { return display.clock >= 60.0; });

  const int most =
      *std::max_element(display.framesPerPresent.begin(), display.framesPerPresent.end());
  EXPECT_EQ(most, 4) << "the stall is caught up by at most four frames";
  // Ten simulated seconds at 60 frames per second, less the forgotten part of the stall.
  const double expected = (10.0 - 1.5) * 60.0 + 4;
  EXPECT_NEAR(static_cast<double>(h.world.FrameCount()), expected, 3.0);
  EXPECT_EQ(display.gathered, h.world.FrameCount());
}

TEST(GameLoop, PresentsOnlyAfterAFrameRan) {
  Harness h;
  // A wait that wakes early, as one woken by a stray window event does.
  struct EarlyWaker final : Backend {
    double clock = 10.0;
    std::vector<int> framesPerPresent;
    int pending = 0;
    void Gather(InputFrame& f) override {
      f.Clear();
      ++pending;
    }
    void Present(World&) override {
      framesPerPresent.push_back(pending);
      pending = 0;
      clock += 0.001;
    }
    bool Realtime() const override { return true; }
    double Now() const override { return clock; }
    // Covers a third of the wait, so 9 ms left becomes 6 ms; the added microsecond keeps the clock
    // moving even at or past the deadline.
    void WaitUntil(double seconds) override { clock += std::max(0.0, seconds - clock) / 3 + 1e-6; }
  } backend;
  RunLoop(h.world, backend, 120);
  EXPECT_EQ(h.world.FrameCount(), 120u);
  for (int frames : backend.framesPerPresent) ASSERT_GT(frames, 0);
}

TEST(GameLoop, HeadlessRunsBackToBackUntilTheLimitOrQuit) {
  Harness h;
  struct Instant final : Backend {
    int presents = 0;
    void Gather(InputFrame& f) override { f.Clear(); }
    void Present(World&) override { ++presents; }
    bool Realtime() const override { return false; }
  } backend;
  RunLoop(h.world, backend, 120);
  EXPECT_EQ(h.world.FrameCount(), 120u);
  EXPECT_EQ(backend.presents, 120);

  h.Build([](World& w) {
    struct Quitter : Component {
      void Update() override {
        // Quitting when the count reads 130 must leave it at 130: the loop starts no further
        // frame.
        if (GetWorld().FrameCount() == 130) GetWorld().Quit();
      }
    };
    w.Create("q")->Add<Quitter>();
    return ObjectRef();
  });
  RunLoop(h.world, backend, 1000);
  EXPECT_EQ(h.world.FrameCount(), 130u);
}

}  // namespace
}  // namespace sw::test
