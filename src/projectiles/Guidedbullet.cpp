#include "projectiles/Guidedbullet.h"

#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/World.h"

namespace sw {

void Guidedbullet::Start() {
  World& world = GetWorld();
  manage = FindManage(world);
  audio = Object().GetRef<AudioSource>();
  if (manage && manage->Sound == 0 && audio) audio->Play();
  if (enemybullet && !playerbullet) {
    if (ObjectRef ship = world.Find(vocab::name::Player)) targetObject = ship;
    if (targetObject) {
      AimAt(targetObject->transform);
    } else {
      GetTransform().SetRotation(270);
    }
  }
  world.Spawn(firstfire, GetTransform().Position());
}

void Guidedbullet::Update() {
  Transform& transform = GetTransform();
  transform.TranslateSelf({Speed * DeltaTime(), 0, 0});
  const Vec3 p = transform.Position();
  if (p.x >= 5.5f || p.x <= -5.5f || p.y >= 12.0f || p.y <= -11.0f) GetWorld().Remove(Self());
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
