#pragma once

#include <optional>

#include "platform/Component.h"
#include "platform/Physics.h"

namespace sw {

class Manage;

// The touch area: while a drag that began on it is held it sits under the finger and tells the
// manager so; the ship flies towards a point just above it.
class Move : public Component {
 public:
  static constexpr Vec3 kRest{0, 0, -6};
  // How far a resting finger may stray, as a share of the screen's height, and still rest.
  static constexpr float kStill = 0.005f;

  void Start() override;
  void Drag(const Pointer& pointer) override;
  void Release(const Pointer& pointer) override;
  // Keys or a pad take the ship from a finger that is held still: the ship stays theirs until
  // the finger moves.
  void Yield();

 private:
  Ref<Manage> manage;
  Ref<BoxCollider> touchCollider;
  std::optional<Vec2> restingAt;  // where the finger rests, once it has yielded
};

}  // namespace sw
