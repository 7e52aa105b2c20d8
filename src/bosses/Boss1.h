#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "bosses/BossState.h"
#include "enemies/EnemyDef.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Template.h"

namespace sw {

struct BossRules;

// The first boss: every `Shottime` seconds a bullet burst from its muzzle or a rocket attack
// from the pair of launchers on the ship's side of it. Something else moves it.
class Boss1 : public Component, public EnemyDef {
 public:
  explicit Boss1(EnemyDef def = {.Life = 30, .Score = 200, .Shottime = 3})
      : EnemyDef(std::move(def)) {}

  Template Bullet;
  Template Rocket;
  float Burstinterval = 0.15f;   // between the bullets of a burst
  float Rocketinterval = 0.3f;   // between the rockets of an attack
  // 0 the muzzle; 1, 2 the lower launchers; 3, 4 the upper ones. 1 to 4 also blast at death.
  std::vector<ObjectRef> targets;
  Template Fire2;
  Template Shotburst;  // where each enemy shot bursts as its death sequence ends; empty: none
  ObjectRef Mymanage;
  ObjectRef Myparents;
  std::int32_t Once = 0;

  // How much of its life is left, 0 to 1, for the boss's life bar.
  float LifeLeft() const;

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;

 private:
  friend struct BossRules;
  BossState state;
  bool rocketsActive = false;

  void BurstStep();
  void RocketStep();
};

}  // namespace sw
