#include "enemies/Moveleftandright.h"

#include <algorithm>

#include "platform/Transform.h"

namespace sw {
namespace {

// Cap of each sideways speed, and the rate at which the idle one dies away.
constexpr float kSideSpeed = 5.5f;

float Adjust(float speed, bool building, float buildRate, float dt) {
  if (building) return std::min(speed + buildRate * dt, kSideSpeed);
  return std::max(speed - kSideSpeed * dt, 0.0f);
}

}  // namespace

void Moveleftandright::Start() {
  homeX = GetTransform().Position().x;
}

void Moveleftandright::Update() {
  Transform& transform = GetTransform();
  const float dt = DeltaTime();
  transform.Translate({0, -SpeedDown * dt, 0});

  const float x = transform.Position().x;
  if (x >= homeX + Return) {
    Left = true;
    Right = false;
  } else if (x <= homeX - Return) {
    Left = false;
    Right = true;
  }

  rightSpeed = Adjust(rightSpeed, Right, Speed, dt);
  transform.Translate({rightSpeed * dt, 0, 0});
  leftSpeed = Adjust(leftSpeed, Left, Speed, dt);
  transform.Translate({-leftSpeed * dt, 0, 0});
}

}  // namespace sw
