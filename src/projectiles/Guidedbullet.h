#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Template.h"

namespace sw {

class Manage;
class Transform;

// An aimed shot. An enemy's is turned towards the ship once, at launch, and keeps that line: it
// goes where the ship was. A player's keeps the heading it was spawned with. The victim deals
// the damage from the shot's tag.
class Guidedbullet : public Component {
 public:
  Template firstfire;  // muzzle flash
  Template Lastfire;   // burst on the victim
  float Speed = 0;

 private:
  ObjectRef targetObject;

 public:
  bool enemybullet = false;   // aimed at the ship, bursts on "Player"
  bool playerbullet = false;  // unaimed, bursts on "Enemy"

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;

  // Turns the shot at once so that its x axis points at the target.
  void AimAt(const Transform& target);

 private:
  void Burst();

  Ref<AudioSource> audio;
  Ref<Manage> manage;
};

}  // namespace sw
