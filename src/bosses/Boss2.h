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
class Transform;
struct BossRules;

// The second boss: one or two guns that follow the ship, a choice every `Shottime` seconds
// between a burst of bullet pairs and a laser, and a stream of bullets late in each interval.
// In a frame it is above the field, without a ship or dead it does nothing at all.
class Boss2 : public Component {
 public:
  ObjectRef Gun;
  ObjectRef Gun2;  // may be empty
  Template Bullet;
  Template Bullet2;
  Template Laser;
  // 0 the laser point; 1, 2 the burst muzzles; 3 the stream muzzle, 5 the second one (with
  // Gun2). 1 to 4 also blast at death.
  std::vector<ObjectRef> targets;
  std::int32_t Life = 40;

 private:
  std::int32_t damageTaken = 0;

 public:
  Template Fire;
  Template Fire2;
  std::int32_t Score = 300;

 private:
  Ref<SpriteRenderer> sprite;
  float shotTimer = 0;

 public:
  float Shottime = 4;

 private:
  float fireRoll = 0;
  Ref<sw::Enemybox> enemybox;

 public:
  ObjectRef Mymanage;

 private:
  Ref<Manage> manage;
  bool burstActive = false;
  bool laserActive = false;
  float burstTime = 0;
  float streamTime = 0;
  float fireTimer = 0;

 public:
  ObjectRef Myparents;
  std::int32_t Once = 0;

 private:
  Ref<Barlife> barlife;
  bool laserFired = false;
  ObjectRef laserInstance;
  bool streamActive = false;
  float streamShotTimer = 0;

 public:
  // Turns the guns to point at `target`.
  void AimAt(const Transform& target);
  float LifeLeft() const;

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;

 private:
  friend struct BossRules;
};

}  // namespace sw
