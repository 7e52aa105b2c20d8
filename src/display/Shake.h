#pragma once

// A short shake of the picture when something hits hard: decaying, on game time (still while
// paused), drawn only, so the finger's aim never moves with it.

#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

class Camera;
class Manage;

class Shake : public Component {
 public:
  // How hard each kind of blow shakes, as a share of the strongest shake.
  static constexpr float kShipHit = 0.45f;  // a shot or a ram; the laser shakes as it burns
  static constexpr float kBossDeath = 1.0f;
  // The strongest shake moves the picture this far (world units; the field is 10 wide): felt,
  // never enough to lose the ship. It dies away in about half a second.
  static constexpr float kMaxOffset = 0.22f;
  static constexpr float kFadePerSecond = 2.2f;

  // The player's switch: off, nothing shakes. Follows the stored choice whenever that changes.
  bool on = true;

  void Start() override;
  void Update() override;
  void Kick(float amount);
  float Trauma() const { return trauma_; }

 private:
  Ref<Camera> camera_;
  Ref<Manage> manage_;
  float lastLife_ = -1;
  int chosen_ = -1;  // the stored choice last followed
  float trauma_ = 0;
  float clock_ = 0;
};

// The shake of the main camera, if it has one.
Shake* FindShake(World& world);

// Shakes the picture once when its object starts (a boss's last blast).
class ShakeOnStart : public Component {
 public:
  float amount = Shake::kBossDeath;
  void Start() override;
};

}  // namespace sw
