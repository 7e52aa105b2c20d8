/*
 * Moves a formation in two phases and counts its members' reports. Update descends and returns
 * early until the working height is passed, then sweeps between the side limits. Checkmyenemy runs
 * apart from that movement and hands over to the director on the last report.
 */
#include "flow/Enemybox.h"

#include <algorithm>

#include "flow/Manage.h"
#include "flow/Managelevel.h"
#include "flow/Sweep.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace sw {
namespace {

constexpr float kWorkingHeight = -3.0f;

}  // namespace

void Enemybox::Start() {
  manage = FindManage(GetWorld());
  managelevel = GetWorld().FindComponent<Managelevel>(vocab::name::Managelevel);
  descending = true;
  movingLeft = true;
  movingRight = false;
}

void Enemybox::Update() {
  Transform& t = GetTransform();
  const float dt = DeltaTime();
  // The frame that crosses the height still only descends; sweeping starts on the next one.
  if (t.Position().y < kWorkingHeight) {
    descending = false;
  } else if (descending) {
    t.Translate({0, -Speeddown * dt, 0});
    return;
  }

  const float x = t.Position().x;
  if (x >= PositionX) {
    movingLeft = true;
    movingRight = false;
  }
  if (x <= -PositionX) {
    movingLeft = false;
    movingRight = true;
  }
  rightSpeed = SweepSpeed(rightSpeed, movingRight, Speed, dt);
  t.Translate({rightSpeed * dt, 0, 0});
  leftSpeed = SweepSpeed(leftSpeed, movingLeft, Speed, dt);
  t.Translate({-leftSpeed * dt, 0, 0});
}

void Enemybox::Checkmyenemy() {
  goneCount += 1;
  // Only the report that makes the counts equal passes, so the next wave is requested once.
  if (goneCount != numberofenemies) return;
  if (managelevel) managelevel->Nextenemybox();
  GetWorld().Remove(Self());
}

}  // namespace sw
