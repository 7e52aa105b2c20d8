#pragma once

#include "platform/Component.h"

namespace sw {

// Spins about the screen axis; the sign of `Speed` gives the sense of turning.
class Rotation : public Component {
 public:
  float Speed = 0;  // degrees per second

  void Update() override;
};

}  // namespace sw
