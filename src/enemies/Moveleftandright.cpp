/*
 * Sinks the object each frame, picks a sideways direction from its distance to the starting x,
 * then applies two separately eased speeds.
 */
#include "enemies/Moveleftandright.h"

#include "flow/Sweep.h"
#include "platform/Transform.h"

namespace sw {

void Moveleftandright::Start() {
  homeX = GetTransform().Position().x;
}

void Moveleftandright::Update() {
  Transform& transform = GetTransform();
  const float dt = DeltaTime();
  transform.Translate({0, -SpeedDown * dt, 0});

  const float x = transform.Position().x;
  // Between the two limits the flags keep their values, so the swing carries on until the far
  // side.
  if (x >= homeX + Return) {
    Left = true;
    Right = false;
  } else if (x <= homeX - Return) {
    Left = false;
    Right = true;
  }

  rightSpeed = SweepSpeed(rightSpeed, Right, Speed, dt);
  transform.Translate({rightSpeed * dt, 0, 0});
  leftSpeed = SweepSpeed(leftSpeed, Left, Speed, dt);
  transform.Translate({-leftSpeed * dt, 0, 0});
}

}  // namespace sw
