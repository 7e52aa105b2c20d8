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

class Transform;
struct BossRules;

// The third boss: built like the second, with a right and a left bullet in its burst and a
// slower stream of rockets late in each interval.
// Like the second it does nothing at all in a frame it is above the field, shipless or dead.
class Boss3 : public Component, public EnemyDef {
 public:
  explicit Boss3(EnemyDef def = {.Life = 60, .Score = 500, .Shottime = 4})
      : EnemyDef(std::move(def)) {}

  ObjectRef Gun;
  ObjectRef Gun2;  // may be empty
  // More turrets: each follows the ship and fires the stream from its muzzle in Moremuzzles.
  std::vector<ObjectRef> Moreguns;
  std::vector<ObjectRef> Moremuzzles;
  std::vector<ObjectRef> Morelasers;  // more laser points, fired with targets[0]
  float Burstinterval = 0.15f;  // between the shots of a burst
  float Streaminterval = 0.3f;  // between the stream's shots
  Template Bulletright;  // fired at targets[1]
  Template Bulletleft;   // fired at targets[2]
  Template Rocket;       // of the stream
  Template Laser;
  // 0 the laser point; 1, 2 the burst muzzles; 3 the stream muzzle, 5 the second one (with
  // Gun2). 1 to 4 also blast at death.
  std::vector<ObjectRef> targets;
  Template Fire2;
  Template Shotburst;  // where each enemy shot bursts as its death sequence ends; empty: none
  ObjectRef Mymanage;
  ObjectRef Myparents;
  std::int32_t Once = 0;

  // Turns the guns to point at `target`.
  void AimAt(const Transform& target);
  float LifeLeft() const;

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;

 private:
  friend struct BossRules;
  TurretState state;
};

}  // namespace sw
