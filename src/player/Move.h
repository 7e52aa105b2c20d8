#pragma once

#include "platform/Component.h"
#include "platform/Physics.h"

namespace sw {

class Manage;

// The touch area: while a drag that began on it is held it sits under the finger and tells the
// manager so; the ship flies towards a point just above it.
class Move : public Component {
 public:
  static constexpr Vec3 kRest{0, 0, -6};

  void Start() override;
  void Drag(const Pointer& pointer) override;
  void Release(const Pointer& pointer) override;

 private:
  Ref<Manage> manage;
  Ref<BoxCollider> touchCollider;
};

}  // namespace sw
