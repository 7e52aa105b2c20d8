#pragma once

#include <array>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Template.h"

namespace sw {

class Manage;

// The star-mode shell: climbs, then bursts into five bullets after a quarter second or at once
// on an enemy. It does no damage itself.
class Starbullet : public Component {
 public:
  float Speed = 0;
  Template Fire;
  std::array<Template, 5> Bullet;  // each turns itself by its own angle

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;

 private:
  Sequence DelayedBurst();
  void Burst();

  Ref<AudioSource> audio;
  Ref<Manage> manage;
};

}  // namespace sw
