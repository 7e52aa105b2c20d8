#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Template.h"

namespace sw {

class Barlife;
class Manage;
class SpriteRenderer;

// The simpler enemy ship: one shot template from one muzzle, no formation. Something else
// carries it (a parent or a mover).
class Enemy2 : public Component {
 public:
  Template Bullet;
  ObjectRef target;  // the muzzle
  std::int32_t Life = 3;

 private:
  std::int32_t damageTaken = 0;

 public:
  Template Fire;

 private:
  Ref<Manage> manage;
  Ref<SpriteRenderer> sprite;

 public:
  std::int32_t Score = 10;

 private:
  float shotTimer = 0;
  float fireRoll = 0;

 public:
  float Shottime = 2;

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;

 private:
  Sequence HitFlash();

  Ref<Barlife> barlife;
};

}  // namespace sw
