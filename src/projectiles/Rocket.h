#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Template.h"

namespace sw {

class Manage;
class Transform;

// A rocket of either side. A player rocket homes on an enemy for its whole life; an enemy rocket
// aims at the ship only until its boost. The victim deals the damage from the rocket's tag.
class Rocket : public Component {
 public:
  float Speed = 0;
  bool Playerrocket = false;
  bool enemyrocket = false;
  float Blasttime = 0;  // seconds until it explodes by itself
  Template LastFire;    // explosion
  Template firstfire;   // exhaust flash, at launch and at the boost

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;

  // Turns the rocket at once so that its x axis points at the target.
  void AimAt(const Transform& target);

 private:
  Sequence Blast();
  Sequence Boost();
  bool OnlyPlayer() const { return Playerrocket && !enemyrocket; }
  bool OnlyEnemy() const { return enemyrocket && !Playerrocket; }
  bool SoundOn() const;
  void Explode();

  ObjectRef targetObject;
  bool boosted = false;
  Ref<AudioSource> audio;
  Ref<AudioSource> boostAudio;
  Ref<Manage> manage;
};

}  // namespace sw
