#pragma once

// What a boss keeps between frames: its damage, the timers and flags of its attacks and the links
// it finds at its start. BossRules runs it; each boss holds it apart from its interface.

#include <cstdint>
#include <vector>

#include "platform/Handle.h"

namespace sw {

class Barlife;
class Enemybox;
class Manage;
class SpriteRenderer;

struct BossState {
  std::int32_t damageTaken = 0;
  float shotTimer = 0;  // towards the next attack choice
  float fireRoll = 0;   // the roll of the last choice
  bool burstActive = false;
  float burstTime = 0;  // into the attack under way
  float fireTimer = 0;  // since its last shot
  Ref<SpriteRenderer> sprite;
  Ref<Manage> manage;
  Ref<Enemybox> enemybox;
  Ref<Barlife> barlife;
};

// The turret bosses' laser and stream beside the burst.
struct TurretState : BossState {
  bool laserActive = false;
  bool laserFired = false;
  std::vector<ObjectRef> lasers;  // of the last laser attack
  bool streamActive = false;
  float streamTime = 0;
  float streamShotTimer = 0;
};

}  // namespace sw
