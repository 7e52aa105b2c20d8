#pragma once

#include <cstdint>

#include "platform/Component.h"

namespace sw {

class Manage;
class Managelevel;

// A formation: comes down to its working height, then sweeps left and right with smooth turns,
// carrying its members; asks the director for the next wave when all members have reported.
class Enemybox : public Component {
 public:
  void Start() override;
  void Update() override;
  void Checkmyenemy();

 private:
  Ref<Manage> manage;
  Ref<Managelevel> managelevel;
  bool descending = true;
  bool movingLeft = true;
  bool movingRight = false;

 public:
  float PositionX = 2;

 private:
  float rightSpeed = 0;
  float leftSpeed = 0;

 public:
  float Speed = 3;

 private:
  std::int32_t goneCount = 0;

 public:
  std::int32_t numberofenemies = 0;
  float Speeddown = 2;
};

}  // namespace sw
