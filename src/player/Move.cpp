/*
 * Puts this object under a dragging pointer and raises the manager's Move flag, which makes
 * Player::Steering fly the ship after it.
 */
#include "player/Move.h"

#include "flow/Manage.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace sw {

void Move::Start() {
  manage = FindManage(GetWorld());
  manage->Targetposition = Self();
  touchCollider = Object().GetRef<BoxCollider>();
  GetTransform().SetPosition(kRest);
}

void Move::Drag(const Pointer& pointer) {
  if (restingAt) {
    // With a screen height of 1000, straying by 5 or less still counts as rest.
    if (Length(pointer.screen - *restingAt) <= kStill * GetWorld().ScreenSize().y) return;
    restingAt.reset();
  }
  manage->Move = true;
  GetTransform().SetPosition({pointer.world.x, pointer.world.y, kRest.z});
  if (touchCollider) touchCollider->enabled = false;
}

void Move::Release(const Pointer&) {
  restingAt.reset();
  manage->Move = false;
  GetTransform().SetPosition(kRest);
  if (touchCollider) touchCollider->enabled = true;
}

void Move::Yield() {
  // With no drag in force no resting point may be set, or the next drag would start by being
  // ignored.
  if (!manage->Move) return;
  restingAt = GetWorld().PointerScreen();
  manage->Move = false;
}

}  // namespace sw
