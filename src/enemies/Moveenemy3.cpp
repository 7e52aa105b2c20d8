/*
 * Drops the object every frame and, once it is low enough, starts a single timed sideways leg that
 * a waiting sequence ends.
 */
#include "enemies/Moveenemy3.h"

#include "platform/Transform.h"

namespace sw {

void Moveenemy3::Start() {
  GetTransform().ClearParent(true);
}

void Moveenemy3::Update() {
  Transform& transform = GetTransform();
  const Vec3 position = transform.Position();
  // At exactly x = 0 neither flag is set, yet the one swerve is used up and the fall stays
  // straight.
  if (position.y <= 2.2f && !swerved) {
    if (position.x > 0)
      swerveLeft = true;
    else if (position.x < 0)
      swerveRight = true;
    StartSequence(EndSwerve());
    swerved = true;
  }

  const float s = Speed * DeltaTime();
  if (swerveRight)
    transform.Translate({s, -s, 0});
  else if (swerveLeft)
    transform.Translate({-s, -s, 0});
  else
    transform.Translate({0, -s, 0});
}

Sequence Moveenemy3::EndSwerve() {
  co_await Wait(Timer);
  swerveLeft = false;
  swerveRight = false;
}

}  // namespace sw
