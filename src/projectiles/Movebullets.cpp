#include "projectiles/Movebullets.h"

#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace sw {

void Movebullets::Start() {
  World& world = GetWorld();
  manage = FindManage(world);
  audio = Object().GetRef<AudioSource>();
  impactAudio = world.FindComponent<AudioSource>(vocab::name::Collisionaudio);
  if (manage && manage->Sound == 0 && audio) audio->Play();
  world.Spawn(Fire, GetTransform().Position());
  // Shooters spawn bullets unturned; the bullet knows its own heading.
  GetTransform().SetRotation(Rotate);
}

void Movebullets::Update() {
  Transform& transform = GetTransform();
  transform.TranslateSelf({Speed * DeltaTime(), 0, 0});
  const Vec3 p = transform.Position();
  namespace field = rules::field;
  if (p.y >= field::kShotTop || p.y <= field::kShotBottom || p.x >= field::kRight ||
      p.x <= field::kLeft) {
    GetWorld().Spawn(Fire, p);
    GetWorld().Remove(Self());
  }
}

void Movebullets::ContactBegin(const Contact& contact) {
  if (contact.CompareTag(vocab::tag::Enemy) && Playerbullet) Burst();
  if (contact.CompareTag(vocab::tag::Player) && Enemybullet) Burst();
}

void Movebullets::Burst() {
  // Going already (two victims in one step, or off the field in the frame it meets one): one
  // effect and one impact sound.
  if (Object().Removing()) return;
  GetWorld().Spawn(Fire, GetTransform().Position());
  if (manage && manage->Sound == 0 && impactAudio) impactAudio->Play();
  GetWorld().Remove(Self());
}

}  // namespace sw
