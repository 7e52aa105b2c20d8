#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "enemies/EnemyDef.h"
#include "platform/Component.h"
#include "platform/Sprite.h"
#include "platform/Template.h"

namespace sw {

// Shared by every enemy kind.
// Where enemies fire and leave is the play field's: rules::field.
inline constexpr int kFireChance = 50;  // a roll in [0, 101) fires when at most this
inline constexpr Color kHitFlash{1, 1, 1, 10};
inline constexpr Color kOpaque{1, 1, 1, 1};
// The hit flash as the player's choice of flashes allows: kHitFlash, or a faint glow when calm.
Color HitFlashTint(const World& world);

class Barlife;
class Enemybox;
class Manage;

// The shooting enemy of the formations: fires the pattern its shot templates give, takes damage,
// flashes, explodes, scores once and reports to its formation.
class Enemy : public Component, public EnemyDef {
 public:
  explicit Enemy(EnemyDef def = {}) : EnemyDef(std::move(def)) {}

  Template Laser;
  Template Bullet;
  Template Bullet2;
  Template Bullet3;
  std::vector<ObjectRef> targets;  // muzzles
  bool Randomfire = false;         // draws its own Shottime at its start
  ObjectRef Mymanage;              // its formation
  std::int32_t Once = 0;

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;

 private:
  std::int32_t damageTaken = 0;
  Ref<SpriteRenderer> sprite;
  float shotTimer = 0;
  float fireRoll = 0;
  Ref<sw::Enemybox> enemybox;
  Ref<Manage> manage;
  bool burstActive = false;
  float burstTime = 0;
  float burstShotTimer = 0;
  Ref<Barlife> barlife;
  ObjectRef laserInstance;

  void Firing();
  void FirePattern();
  void BurstStep();
  Vec3 Muzzle(std::size_t n) const;
  void Spawn(const Template& shot, std::size_t muzzle);
  Sequence HitFlash();
  Sequence DelayedShot();
};

// The damage a contact does to an enemy, by the tag of what touched it; 0 for anything else.
std::int32_t EnemyDamage(const Contact& contact);

// Sets a hit flash back to opaque after 0.15 s: the `HitFlash` of every enemy and boss.
Sequence ClearHitFlash(Ref<SpriteRenderer> sprite);

// The roll of an enemy whose shot timer is up: on a roll of at most 50, one copy of `bullet`
// from `muzzle` (from the enemy itself without one). Returns whether it fired.
bool RollAndFire(Component& enemy, const Template& bullet, const ObjectRef& muzzle,
                 float& fireRoll);

// A contact with a single enemy: its damage by tag, the flash, and at `life` the explosion and
// points. Returns whether the contact hurt it, for the caller to start its `HitFlash`.
bool HitSingleEnemy(Component& enemy, const Contact& contact, std::int32_t& damageTaken,
                    std::int32_t life, const Ref<SpriteRenderer>& sprite, const Template& fire,
                    std::int32_t points, const Ref<Manage>& manage, const Ref<Barlife>& barlife);

// The death of an enemy that belongs to no formation: its explosion where it is, its points,
// the score text and its removal.
void ExplodeAndScore(Component& enemy, const Template& fire, std::int32_t points,
                     const Ref<Manage>& manage, const Ref<Barlife>& barlife);

}  // namespace sw
