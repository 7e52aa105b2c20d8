#pragma once

#include "platform/Component.h"
#include "platform/Template.h"

namespace sw {

// Falls straight down; a collectible (`Score` set) bursts into `Particle` when the player ship
// touches it.
class Movedown : public Component {
 public:
  float Speed = 0;
  bool Score = false;
  Template Particle;

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;
};

}  // namespace sw
