#pragma once

#include "platform/Component.h"

namespace sw {

// Falls straight down; once, on reaching y = 2.2, it swerves diagonally towards the centre line
// for `Timer` s.
class Moveenemy3 : public Component {
 public:
  float Speed = 0;
  float Timer = 0;

  void Start() override;
  void Update() override;

 private:
  Sequence EndSwerve();

  bool swerveRight = false;
  bool swerveLeft = false;
  bool swerved = false;
};

}  // namespace sw
