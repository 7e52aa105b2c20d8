#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Template.h"

namespace sw {

class Manage;

// A bullet of either side: flies straight along its own x axis and bursts on the victims its
// flags name. The victim reads the bullet's tag and deals the damage itself.
class Movebullets : public Component {
 public:
  bool Playerbullet = false;  // bursts on "Enemy"
  bool Enemybullet = false;   // bursts on "Player"
  float Speed = 0;
  Template Fire;
  float Rotate = 0;  // degrees; 90 flies straight up

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;

 private:
  void Burst();

  Ref<AudioSource> audio;
  // Shared by all bullets, so the sound outlives the bullet that started it.
  Ref<AudioSource> impactAudio;
  Ref<Manage> manage;
};

}  // namespace sw
