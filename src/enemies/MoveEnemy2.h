#pragma once

#include <array>
#include <cstdint>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

class Manage;

// Wanders among the wander points 1 to 20, picking a new one every `Resettimer` s, and after
// `Timetomoveout` s heads for one of the exit points 21 to 24 for good.
class MoveEnemy2 : public Component {
 public:
  // Entry i is the waypoint "Targetposition<i>"; entry 0 stays empty.
  std::array<ObjectRef, 25> Targetposition;

 private:
  bool moving = false;
  bool leaving = false;
  Ref<Manage> manage;

 public:
  std::int32_t direction = 0;

 private:
  float wanderTimer = 0;

 public:
  float Timetomove = 0;
  float Resettimer = 0;
  float Timetomoveout = 0;

  void Start() override;
  void Update() override;

 private:
  Sequence ScheduleWander();
  Sequence ScheduleExit();

  void BeginWander();
  // Closes the given fraction of the distance to the current point.
  void HeadFor(float fraction);
};

}  // namespace sw
