#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Template.h"

namespace sw {

class Barlife;
class Enemybox;
class Manage;
class SpriteRenderer;
struct BossRules;

// The first boss: every `Shottime` seconds a bullet burst from its muzzle or a rocket attack
// from the pair of launchers on the ship's side of it. Something else moves it.
class Boss1 : public Component {
 public:
  Template Bullet;
  Template Rocket;
  // 0 the muzzle; 1, 2 the lower launchers; 3, 4 the upper ones. 1 to 4 also blast at death.
  std::vector<ObjectRef> targets;
  std::int32_t Life = 30;

 private:
  std::int32_t damageTaken = 0;

 public:
  Template Fire;
  Template Fire2;
  std::int32_t Score = 200;

 private:
  Ref<SpriteRenderer> sprite;
  float shotTimer = 0;

 public:
  float Shottime = 3;

 private:
  float fireRoll = 0;
  Ref<sw::Enemybox> enemybox;

 public:
  ObjectRef Mymanage;

 private:
  Ref<Manage> manage;
  bool burstActive = false;
  bool rocketsActive = false;
  float burstTime = 0;
  float fireTimer = 0;

 public:
  ObjectRef Myparents;
  std::int32_t Once = 0;

  // How much of its life is left, 0 to 1, for the boss's life bar.
  float LifeLeft() const;

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;

 private:
  friend struct BossRules;
  Ref<Barlife> barlife;

  void BurstStep();
  void RocketStep();
};

}  // namespace sw
