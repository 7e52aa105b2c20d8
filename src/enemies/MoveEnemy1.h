#pragma once

#include <array>
#include <cstdint>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Template.h"

namespace sw {

class Barlife;
class Manage;
class SpriteRenderer;

// An enemy that rides a fixed schedule of scene points, chosen by the side it starts on, then
// flies off to one of four exit points. It fires one shot template from one muzzle.
class MoveEnemy1 : public Component {
 public:
  Template Bullet;
  ObjectRef target;  // the muzzle
  std::int32_t Life = 3;

 private:
  std::int32_t damageTaken = 0;

 public:
  Template Fire;
  // Filled at start: 0 to 2 the left-hand schedule, 3 to 5 the right-hand one, 6 to 9 the exits.
  std::array<ObjectRef, 10> Targetposition;

 private:
  bool leaving = false;
  Ref<Manage> manage;

 public:
  std::int32_t direction = 0;

 private:
  Ref<SpriteRenderer> sprite;

 public:
  std::int32_t Score = 10;

 private:
  float shotTimer = 0;
  float fireRoll = 0;
  Ref<Barlife> barlife;

 public:
  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;

 private:
  Sequence FirstLegLeft();
  Sequence SecondLegLeft();
  Sequence FirstLegRight();
  Sequence SecondLegRight();
  Sequence FinalLeg();
  Sequence HitFlash();

  void Travel();
  void Firing();
};

}  // namespace sw
