#pragma once

// The phone buzzes when the ship is hit (briefly) and when it is lost (longer), where the
// platform can vibrate and the player turned it on. Read off the ship's life, as the shake is,
// so every way it is hurt counts; a laser's burn buzzes now and then instead of humming.

#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

class Manage;

class Rumble : public Component {
 public:
  static constexpr int kHitMilliseconds = 40;
  static constexpr int kLostMilliseconds = 300;
  static constexpr float kHitGapSeconds = 0.25f;  // of game time between two hits' buzzes

  void Start() override;
  void Update() override;

 private:
  void Buzz(int milliseconds);

  Ref<Manage> manage_;
  bool hadShip_ = false;  // the ship was in play last frame
  float lastLife_ = 0;
  float quiet_ = 0;  // game seconds until a hit may buzz again
};

}  // namespace sw
