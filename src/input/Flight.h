#pragma once

#include "platform/Component.h"
#include "platform/Input.h"
#include "prefs/Choices.h"

namespace sw {

class Manage;
class Player;

// Keyboard and gamepad flight: the arrows or WASD, the d-pad or the left stick fly the ship at a
// steady speed (Shift slower, for threading bullets; the stick's tilt sets the speed) over the
// play field, from where a finger at its bottom holds it up to where its shots still fly. The
// finger comes first: while a drag steers, held keys wait; a key pressed or the stick tilted while
// the finger rests takes the ship, and the finger takes it back by moving.
class Flight : public Component {
 public:
  static constexpr float kSpeedPerRate = 1.4f;  // units a second per unit of the follow rate
  static constexpr float kSlow = 0.4f;          // the share of it with Shift held
  static constexpr float kDeadZone = 0.25f;     // of the stick's tilt: an idle stick drifts
  // The ship flies this far above the finger at the near gap, as it always did; a farther gap
  // (FingerLift) raises it, and with it the lowest the keys take the ship.
  static constexpr float kFingerLift = prefs::kNearLift;
  static constexpr float kUnderShotLine = 1;  // the ship keeps this far under the shot line

  void Start() override;
  void Update() override;

  // Where the input asks to go, y up, at most 1 long: keys and the d-pad at full speed, the stick
  // tilted furthest past its dead zone as far as it is.
  static Vec2 Wanted(const InputFrame& input);
  // Units a second at full tilt.
  float FullSpeed() const;
  // How far above the finger the ship flies now: where a finger at the field's bottom holds it.
  float FingerLift() const;

 private:
  void Bank(float across);

  Ref<Manage> manage;
  Ref<Player> player;
  bool asked = false;  // last frame's input asked to fly
};

}  // namespace sw
