/*
 * Drifts an object toward random waypoints 1 to 20 after an optional delay, drawing a new one
 * every Resettimer seconds, until Timetomoveout sends it to one of 21 to 24. The sequences begun
 * in Start set the direction and flags that Update reads each frame.
 */
#include "enemies/MoveEnemy2.h"

#include <algorithm>
#include <cstddef>

#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace sw {

void MoveEnemy2::Start() {
  World& world = GetWorld();
  manage = FindManage(world);
  // Slot n takes name n - 1; slot 0 stays unfilled, and HeadFor ignores it.
  for (std::size_t i = 1; i <= vocab::name::Targetposition.size(); ++i)
    Targetposition[i] = world.Find(vocab::name::Targetposition[i - 1]);
  StartSequence(ScheduleExit());
  if (Timetomove != 0) {
    StartSequence(ScheduleWander());
  } else {
    BeginWander();
  }
}

void MoveEnemy2::Update() {
  if (!moving) return;
  const float dt = DeltaTime();
  if (leaving) {
    HeadFor(dt);
    return;
  }
  // Wandering closes half the remaining gap per second, leaving the whole rate: at a dt of 0.02,
  // 1% against 2% a frame, so it slows as it nears.
  HeadFor(0.5f * dt);
  wanderTimer += dt;
  if (wanderTimer >= Resettimer) {
    direction = GetWorld().GetRandom().Range(1, 21);
    wanderTimer = 0;
  }
}

Sequence MoveEnemy2::ScheduleWander() {
  co_await Wait(Timetomove);
  BeginWander();
}

Sequence MoveEnemy2::ScheduleExit() {
  co_await Wait(Timetomoveout);
  direction = GetWorld().GetRandom().Range(21, 25);
  leaving = true;
}

void MoveEnemy2::BeginWander() {
  direction = GetWorld().GetRandom().Range(1, 21);
  GetTransform().ClearParent(true);
  moving = true;
}

void MoveEnemy2::HeadFor(float fraction) {
  // A missing waypoint leaves the object where it is rather than flying to the origin.
  if (direction < 1 || direction >= static_cast<std::int32_t>(Targetposition.size())) return;
  const ObjectRef& point = Targetposition[static_cast<std::size_t>(direction)];
  if (!point) return;
  Transform& transform = GetTransform();
  transform.SetPosition(
      Lerp(transform.Position(), point->transform.Position(), std::min(fraction, 1.0f)));
}

}  // namespace sw
