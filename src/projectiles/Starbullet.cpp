#include "projectiles/Starbullet.h"

#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace sw {

void Starbullet::Start() {
  manage = FindManage(GetWorld());
  StartSequence(DelayedBurst());
  audio = Object().GetRef<AudioSource>();
  if (manage && manage->Sound == 0 && audio) audio->Play();
}

void Starbullet::Update() {
  GetTransform().Translate({0, Speed * DeltaTime(), 0});
}

void Starbullet::ContactBegin(const Contact& contact) {
  if (contact.CompareTag(vocab::tag::Enemy)) Burst();
}

Sequence Starbullet::DelayedBurst() {
  co_await Wait(0.25f);
  Burst();
}

void Starbullet::Burst() {
  // A star already going (timer and contact in one frame, or two enemies at once) must not
  // release a second fan of bullets.
  if (Object().Removing()) return;
  World& world = GetWorld();
  const Vec3 at = GetTransform().Position();
  world.Spawn(Fire, at);
  for (const Template& bullet : Bullet) world.Spawn(bullet, at);
  world.Remove(Self());
}

}  // namespace sw
