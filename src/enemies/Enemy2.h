#pragma once

#include <cstdint>
#include <utility>

#include "enemies/EnemyDef.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Template.h"

namespace sw {

class Barlife;
class Manage;
class SpriteRenderer;

// The simpler enemy ship: one shot template from one muzzle, no formation. Something else
// carries it (a parent or a mover).
class Enemy2 : public Component, public EnemyDef {
 public:
  explicit Enemy2(EnemyDef def = {.Shottime = 2}) : EnemyDef(std::move(def)) {}

  Template Bullet;
  ObjectRef target;  // the muzzle

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;

 private:
  Sequence HitFlash();

  std::int32_t damageTaken = 0;
  Ref<Manage> manage;
  Ref<SpriteRenderer> sprite;
  float shotTimer = 0;
  float fireRoll = 0;
  Ref<Barlife> barlife;
};

}  // namespace sw
