#include "display/Rumble.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "prefs/Choices.h"
#include "support/Level.h"

namespace sw::test {
namespace {

// A phone's motor that keeps what it was asked.
class Motor final : public Haptics {
 public:
  bool CanVibrate() const override { return true; }
  void Vibrate(int milliseconds) override { buzzes.push_back(milliseconds); }
  std::vector<int> buzzes;
};

// A level with a ship on the manager and the buzz on the camera.
class Buzzing : public ::testing::Test {
 protected:
  void SetUp() override {
    h.world.SetHaptics(motor);
    h.Build([this](World& w) {
      ship = w.Create("Player");
      w.MainCamera()->Object().Add<Rumble>();
      return ship;
    });
    h.manage->Myplayer = ship;
    h.Step();
  }
  // The ship loses `life` in one blow, then a frame passes.
  void Hit(float life) {
    h.manage->Life -= life;
    h.Step();
  }

  Motor motor;
  LevelHarness h;
  ObjectRef ship;
};

TEST_F(Buzzing, OffByDefaultNothingBuzzes) {
  Hit(10);
  h.StepSeconds(1);
  Hit(400);
  h.Step(3);
  EXPECT_TRUE(motor.buzzes.empty());
}

TEST_F(Buzzing, AHitBuzzesBrieflyAndTheLossLonger) {
  h.settings.SetInt(prefs::kVibrate.key, 1);
  Hit(10);
  ASSERT_EQ(motor.buzzes, std::vector<int>{Rumble::kHitMilliseconds});
  h.StepSeconds(1);
  EXPECT_EQ(motor.buzzes.size(), 1u) << "once for each blow";
  // The lethal blow removes the ship in its own frame: it still buzzes, the long one.
  Hit(400);
  h.world.Remove(ship);
  h.Step(3);
  ASSERT_EQ(motor.buzzes.size(), 2u);
  EXPECT_GT(motor.buzzes[1], 4 * Rumble::kHitMilliseconds);
  h.manage->Life -= 10;  // nothing left to hurt
  h.Step(3);
  EXPECT_EQ(motor.buzzes.size(), 2u);
}

TEST_F(Buzzing, ALasersBurnBuzzesNowAndThenNotEveryFrame) {
  h.settings.SetInt(prefs::kVibrate.key, 1);
  for (int frame = 0; frame < 60; ++frame) Hit(5.0f / 60);
  EXPECT_GE(motor.buzzes.size(), 3u);
  EXPECT_LE(motor.buzzes.size(), 5u);
  // Paused, the game's clock stands: no new buzz however long it is held.
  h.world.SetTimeScale(0);
  motor.buzzes.clear();
  h.StepSeconds(2);
  EXPECT_TRUE(motor.buzzes.empty());
}

}  // namespace
}  // namespace sw::test
