#include <gtest/gtest.h>

#include "flow/Rules.h"
#include "input/Flight.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "player/ShipFixture.h"
#include "prefs/Choices.h"
#include "support/KeyNames.h"

namespace sw::test {
namespace {

namespace field = rules::field;

// The ship of the player fixture (follow rate 6), able to fly by keys and pads.
class FlightHarness : public ShipHarness {
 public:
  FlightHarness() {
    ship->Add<Flight>();
    Step();
  }

  // Steps frames with these keys and pad buttons held, and these pads connected.
  void Hold(const KeyList& keys, int frames, const std::vector<PadState>& pads = {}) {
    for (int i = 0; i < frames; ++i) {
      input.held = keys;
      input.pads = pads;
      Step();
    }
  }
  Vec3 At() const { return ship->transform.Position(); }
  Vec2 Screen(Vec2 w) { return world.MainCamera()->WorldToScreen({w.x, w.y, 0}); }

  static constexpr float kFull = Flight::kSpeedPerRate * 6;  // units a second
};

PadState Stick(float x, float y, int id = 1) {
  PadState pad{.id = id};
  pad.axes[static_cast<std::size_t>(PadAxis::LeftX)] = x;
  pad.axes[static_cast<std::size_t>(PadAxis::LeftY)] = y;
  return pad;
}

TEST(KeyFlight, KeysFlyAtASteadySpeedShiftSlowerDiagonalsNoFaster) {
  struct Case {
    KeyList keys;
    Vec2 way;  // unit direction times the share of full speed
    const char* sprite;
    float scaleX;
  };
  const float d = 0.70710678f;
  const Case cases[] = {
      {{Key::Right}, {1, 0}, "ship1-bank", -1},
      {{Key::A}, {-1, 0}, "ship1-bank", 1},
      {{Key::W, Key::D}, {d, d}, "ship1-bank", -1},
      {{Key::Down, Key::LeftShift}, {0, -Flight::kSlow}, "ship1", 1},
      {{Key::Left, Key::RightShift}, {-Flight::kSlow, 0}, "ship1-bank", 1},
      {{Key::PadUp}, {0, 1}, "ship1", 1},
      {{Key::Left, Key::Right}, {0, 0}, "ship1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    FlightHarness h;
    const Vec3 start = h.At();
    h.Hold(c.keys, 1);
    // Full speed from the first frame on: no easing in.
    EXPECT_NEAR(h.At().x - start.x, c.way.x * FlightHarness::kFull / 60, 1e-4);
    EXPECT_NEAR(h.At().y - start.y, c.way.y * FlightHarness::kFull / 60, 1e-4);
    h.Hold(c.keys, 29);
    EXPECT_NEAR(h.At().x - start.x, c.way.x * FlightHarness::kFull * 0.5f, 1e-3);
    EXPECT_NEAR(h.At().y - start.y, c.way.y * FlightHarness::kFull * 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(h.At().z, start.z);
    EXPECT_EQ(h.ship->Get<SpriteRenderer>()->sprite, c.sprite);
    EXPECT_FLOAT_EQ(h.ship->transform.LocalScale().x, c.scaleX);
    const Vec3 stopped = h.At();
    h.Hold({}, 30);
    EXPECT_EQ(h.At(), stopped) << "stops when let go";
  }
}

// Each way has its arrow, its letter and its d-pad button, and no other key flies.
TEST(KeyFlight, EachWayIsAnArrowALetterOrTheDpad) {
  const struct {
    Key key;
    Vec2 way;
  } cases[] = {
      {Key::Left, {-1, 0}},     {Key::A, {-1, 0}}, {Key::PadLeft, {-1, 0}},
      {Key::Right, {1, 0}},     {Key::D, {1, 0}},  {Key::PadRight, {1, 0}},
      {Key::Up, {0, 1}},        {Key::W, {0, 1}},  {Key::PadUp, {0, 1}},
      {Key::Down, {0, -1}},     {Key::S, {0, -1}}, {Key::PadDown, {0, -1}},
      {Key::LeftShift, {0, 0}}, {Key::P, {0, 0}},  {Key::PadA, {0, 0}},
      {Key::Other, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    InputFrame input;
    input.held = {c.key};
    EXPECT_EQ(Flight::Wanted(input), c.way);
  }
}

TEST(PadFlight, TheStickFliesAsFarAsItIsTiltedPastItsDeadZone) {
  struct Case {
    const char* what;
    std::vector<PadState> pads;
    Vec2 way;
  };
  const float d = 0.70710678f;
  const Case cases[] = {
      {"an idle stick that drifts", {Stick(0.2f, -0.1f)}, {0, 0}},
      {"full tilt up (the stick's y is down)", {Stick(0, -1)}, {0, 1}},
      {"half way past the dead zone", {Stick(0.625f, 0)}, {0.5f, 0}},
      {"a corner, past 1", {Stick(1, 1)}, {d, -d}},
      {"the pad tilted furthest of two", {Stick(0.1f, 0.1f, 1), Stick(-1, 0, 2)}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlightHarness h;
    const Vec3 start = h.At();
    h.Hold({}, 30, c.pads);
    EXPECT_NEAR(h.At().x - start.x, c.way.x * FlightHarness::kFull * 0.5f, 1e-3);
    EXPECT_NEAR(h.At().y - start.y, c.way.y * FlightHarness::kFull * 0.5f, 1e-3);
  }
  // The d-pad is a key: whole speed, whatever the stick says.
  FlightHarness h;
  const Vec3 start = h.At();
  h.Hold({Key::PadLeft}, 30, {Stick(0.6f, 0)});
  EXPECT_NEAR(h.At().x - start.x, -FlightHarness::kFull * 0.5f, 1e-3);
}

TEST(KeyFlight, TheShipStaysOverTheFieldWhereItsShotsStillFly) {
  FlightHarness h;
  h.Hold({Key::Right}, 180);
  EXPECT_FLOAT_EQ(h.At().x, field::kRight);
  h.Hold({Key::Down, Key::Left}, 300);
  EXPECT_FLOAT_EQ(h.At().x, field::kLeft);
  EXPECT_FLOAT_EQ(h.At().y, field::kBottomEdge + Flight::kFingerLift);
  h.Hold({Key::Up}, 300);
  EXPECT_FLOAT_EQ(h.At().y, field::kShotTop - Flight::kUnderShotLine) << "where its shots fly";

  // A finger may leave the ship past an edge: keys never take it further, nor snap it back.
  FlightHarness g;
  g.ship->transform.SetPosition({7, -5, -5});
  g.Hold({Key::Right}, 30);
  EXPECT_FLOAT_EQ(g.At().x, 7);
  g.Hold({Key::Left}, 1);
  EXPECT_NEAR(g.At().x, 7 - FlightHarness::kFull / 60, 1e-4);
}

TEST(KeyFlight, AtAFartherFingerGapTheKeysStopWhereAFingerAtTheBottomHoldsTheShip) {
  struct Case {
    int gap;
    float lowest;  // above the field's bottom edge
  };
  for (const Case c : {Case{0, Flight::kFingerLift}, Case{1, 1.75f}, Case{2, 2.5f}}) {
    SCOPED_TRACE(c.gap);
    FlightHarness keys;
    keys.settings.SetInt(prefs::kFingerGap.key, c.gap);
    keys.Hold({Key::Down}, 600);
    EXPECT_FLOAT_EQ(keys.At().y, field::kBottomEdge + c.lowest);

    FlightHarness finger;
    finger.settings.SetInt(prefs::kFingerGap.key, c.gap);
    const float bottom = field::kBottomEdge + 0.05f;  // inside the touch area
    finger.Press(finger.Screen({0, bottom}));
    finger.StepSeconds(4);
    EXPECT_NEAR(finger.At().y, keys.At().y, 0.06f);
  }
}

TEST(KeyFlight, AFingerComesFirstAndTakesTheShipBackByMoving) {
  FlightHarness h;
  const Vec2 finger = h.Screen({0, -8});
  h.Press(finger);
  h.StepSeconds(2);
  ASSERT_NEAR(h.At().x, 0, 0.01);
  ASSERT_NEAR(h.At().y, -7, 0.01);

  // A key pressed while the finger rests takes the ship, and keeps it when let go.
  h.Hold({Key::Right}, 30);
  EXPECT_FALSE(h.manage->Move);
  EXPECT_NEAR(h.At().x, FlightHarness::kFull * 0.5f, 0.01);
  const Vec3 flown = h.At();
  h.Hold({}, 60);
  EXPECT_EQ(h.At(), flown) << "the resting finger does not pull it back";
  h.MovePointer(finger + Vec2{2, 0});  // a tremble is not a move
  h.StepSeconds(1);
  EXPECT_EQ(h.At(), flown);

  // The finger moves: the drag steers again, and keys held from before wait.
  h.Hold({Key::Left}, 10);
  EXPECT_NEAR(h.At().x, flown.x - FlightHarness::kFull / 6, 0.01) << "pressed afresh";
  h.MovePointer(h.Screen({-3, -8}));
  h.Hold({Key::Left}, 180);
  EXPECT_TRUE(h.manage->Move);
  EXPECT_NEAR(h.At().x, -3, 0.01);
  EXPECT_NEAR(h.At().y, -7, 0.01);

  // A fresh press takes it once more; a finger that keeps moving takes it straight back.
  for (int i = 0; i < 60; ++i) {
    h.MovePointer(h.Screen({i % 2 ? -3.0f : -2.7f, -8}));
    h.Hold({Key::Up}, 1);
  }
  EXPECT_TRUE(h.manage->Move);
  EXPECT_NEAR(h.At().y, -7, 0.1);

  // Let go of the finger: the keys have the ship from now on.
  h.Lift(h.Screen({-3, -8}));
  h.Step();
  h.Hold({Key::Down}, 15);
  EXPECT_NEAR(h.At().y, -7 - FlightHarness::kFull * 0.25f, 0.1);
}

TEST(KeyFlight, NoFlightWhilePausedOrFlyingOffAfterAWin) {
  FlightHarness h;
  const Vec3 start = h.At();
  h.world.SetTimeScale(0);
  h.Hold({Key::Left}, 30, {Stick(1, 0)});
  EXPECT_EQ(h.At(), start);
  h.world.SetTimeScale(1);
  h.manage->Moveup = true;
  h.Hold({Key::Left}, 30);
  EXPECT_FLOAT_EQ(h.At().x, start.x) << "the ship flies straight up and away";
  EXPECT_GT(h.At().y, start.y);
}

}  // namespace
}  // namespace sw::test
