#pragma once

#include "platform/Component.h"

namespace sw {

// Sinks at `SpeedDown` while swinging `Return` to either side of its starting x, easing into
// and out of each turn.
class Moveleftandright : public Component {
 public:
  float Speed = 0;      // sideways acceleration, units per second squared
  float SpeedDown = 0;  // units per second
  bool Left = false;
  bool Right = false;

  void Start() override;
  void Update() override;

 private:
  float rightSpeed = 0;
  float leftSpeed = 0;
  float homeX = 0;

 public:
  float Return = 0;  // half-width of the swing
};

}  // namespace sw
