#include "projectiles/Rocket.h"

#include <vector>

#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace sw {

void Rocket::Start() {
  World& world = GetWorld();
  manage = FindManage(world);
  audio = Object().GetRef<AudioSource>();
  boostAudio = world.FindComponent<AudioSource>(vocab::name::Rocketaudio);
  if (SoundOn() && audio) audio->Play();
  world.Spawn(firstfire, GetTransform().Position());
  StartSequence(Blast());

  if (OnlyPlayer()) {
    StartSequence(Boost());
    const std::vector<ObjectRef> enemies = world.FindAllWithTag(vocab::tag::Enemy);
    if (!enemies.empty()) targetObject = enemies.back();
    if (targetObject) {
      AimAt(targetObject->transform);
    } else {
      GetTransform().SetRotation(90);
    }
  } else if (OnlyEnemy()) {
    if (ObjectRef ship = world.Find(vocab::name::Player)) targetObject = ship;
    if (targetObject) {
      AimAt(targetObject->transform);
    } else {
      GetTransform().SetRotation(270);
    }
    StartSequence(Boost());
  }
  // Both flags: the rocket keeps its spawn heading, untargeted and unboosted.
}

void Rocket::Update() {
  GetTransform().TranslateSelf({Speed * DeltaTime(), 0, 0});
  // A lost target is never replaced: the rocket flies on along its last heading.
  if (OnlyPlayer() && targetObject) AimAt(targetObject->transform);
  if (OnlyEnemy() && targetObject && !boosted) AimAt(targetObject->transform);
}

void Rocket::ContactBegin(const Contact& contact) {
  if (contact.CompareTag(vocab::tag::Enemy) && Playerrocket) Explode();
  if (contact.CompareTag(vocab::tag::Player) && enemyrocket) Explode();
}

void Rocket::AimAt(const Transform& target) {
  Transform& transform = GetTransform();
  transform.SetRotation(HeadingDegrees(transform.Position().xy(), target.Position().xy()));
}

Sequence Rocket::Blast() {
  co_await Wait(Blasttime);
  Explode();
}

Sequence Rocket::Boost() {
  co_await Wait(0.6f);
  if (SoundOn() && boostAudio) boostAudio->Play();
  GetWorld().Spawn(firstfire, GetTransform().Position());
  boosted = true;
  Speed += 10;
}

bool Rocket::SoundOn() const {
  return manage && manage->Sound == 0;
}

void Rocket::Explode() {
  // Going already (two victims in one step, or its blast time and a victim in one frame): one
  // explosion.
  if (Object().Removing()) return;
  GetWorld().Spawn(LastFire, GetTransform().Position());
  GetWorld().Remove(Self());
}

}  // namespace sw
