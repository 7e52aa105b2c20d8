/*
 * Sets a shot's heading at launch, moves it along its own x axis and ends it at the field's edge
 * or on a victim. Start aims once and Update only moves. Leaving the field removes the shot
 * without a burst, while a contact goes through Burst.
 */
#include "projectiles/Guidedbullet.h"

#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace sw {

void Guidedbullet::Start() {
  World& world = GetWorld();
  manage = FindManage(world);
  audio = Object().GetRef<AudioSource>();
  if (manage && manage->Sound == 0 && audio) audio->Play();
  // With both flags set the shot keeps its spawn heading and can burst on either side.
  if (enemybullet && !playerbullet) {
    if (ObjectRef ship = world.Find(vocab::name::Player)) targetObject = ship;
    if (targetObject) {
      AimAt(targetObject->transform);
    } else {
      // With no ship to aim at, the shot flies straight down.
      GetTransform().SetRotation(270);
    }
  }
  world.Spawn(firstfire, GetTransform().Position());
}

void Guidedbullet::Update() {
  Transform& transform = GetTransform();
  // Scaled by the frame's time, so Speed is in units per second.
  transform.TranslateSelf({Speed * DeltaTime(), 0, 0});
  const Vec3 p = transform.Position();
  namespace field = rules::field;
  if (p.x >= field::kRight || p.x <= field::kLeft || p.y >= field::kAimedShotTop ||
      p.y <= field::kShotBottom)
    GetWorld().Remove(Self());
}

void Guidedbullet::ContactBegin(const Contact& contact) {
  if (contact.CompareTag(vocab::tag::Enemy) && playerbullet) Burst();
  if (contact.CompareTag(vocab::tag::Player) && enemybullet) Burst();
}

void Guidedbullet::AimAt(const Transform& target) {
  Transform& transform = GetTransform();
  transform.SetRotation(HeadingDegrees(transform.Position().xy(), target.Position().xy()));
}

void Guidedbullet::Burst() {
  // Going already (two victims in one step, or off the field in the frame it meets one): one
  // burst.
  if (Object().Removing()) return;
  GetWorld().Spawn(Lastfire, GetTransform().Position());
  GetWorld().Remove(Self());
}

}  // namespace sw
