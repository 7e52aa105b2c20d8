/*
 * Runs a formation enemy's firing, damage and death, and holds the damage, flash and death helpers
 * that other enemy kinds call. A timer that advances only at or below the firing height leads to a
 * roll, and a winning roll picks a pattern by which shot templates are set. Contacts add damage by
 * tag until it reaches Life; then the explosion spawns, while the points and the report to the
 * formation go out once, guarded by Once. An enemy that leaves past the bottom edge reports to its
 * formation too, but pays nothing.
 */
#include "enemies/Enemy.h"

#include "flow/Barlife.h"
#include "flow/Enemybox.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "prefs/Choices.h"

namespace sw {
namespace {

constexpr float kBurstInterval = 0.2f;

}  // namespace

// At the default Life of 3 the ship's ram (4) or one rocket (3) kills at once, while plain shots
// (1) need three.
std::int32_t EnemyDamage(const Contact& c) {
  if (c.CompareTag(vocab::tag::Player)) return 4;
  if (c.CompareTag(vocab::tag::Playerbullet1)) return 1;
  if (c.CompareTag(vocab::tag::Playerrocket)) return 3;
  return 0;
}

void ExplodeAndScore(Component& enemy, const Template& fire, std::int32_t points,
                     const Ref<Manage>& manage, const Ref<Barlife>& barlife) {
  World& world = enemy.GetWorld();
  world.Spawn(fire, enemy.GetTransform().Position());
  // The sum stops at the type's limit instead of wrapping round to a negative score.
  if (manage) manage->Score = SaturatingAdd(manage->Score, points);
  if (barlife) barlife->ShowScore();
  world.Remove(enemy.Self());
}

Color HitFlashTint(const World& world) {
  return {kHitFlash.r, kHitFlash.g, kHitFlash.b,
          prefs::FlashAlpha(world.GetSettings(), kHitFlash.a)};
}

Sequence ClearHitFlash(Ref<SpriteRenderer> sprite) {
  // Each hit waits on its own: with hits at 0 and 0.1 s, the first one's wait ends at 0.15 s and
  // clears the second's flash too.
  co_await Wait(0.15f);
  if (sprite) sprite->color = kOpaque;
}

bool RollAndFire(Component& enemy, const Template& bullet, const ObjectRef& muzzle,
                 float& fireRoll) {
  World& world = enemy.GetWorld();
  // Whole numbers from 0 to 100, of which 0 to 50 fire: 51 chances in 101.
  fireRoll = static_cast<float>(world.GetRandom().Range(0, 101));
  if (fireRoll > kFireChance) return false;
  const Vec3 self = enemy.GetTransform().Position();
  const Vec3 at = muzzle ? muzzle->transform.Position() : self;
  // The muzzle gives only x and y; the depth stays the enemy's own.
  world.Spawn(bullet, {at.x, at.y, self.z});
  return true;
}

bool HitSingleEnemy(Component& enemy, const Contact& contact, std::int32_t& damageTaken,
                    std::int32_t life, const Ref<SpriteRenderer>& sprite, const Template& fire,
                    std::int32_t points, const Ref<Manage>& manage, const Ref<Barlife>& barlife) {
  // Dead already in this step: one enemy explodes and pays once.
  if (enemy.Object().Removing()) return false;
  const std::int32_t damage = EnemyDamage(contact);
  if (damage == 0) return false;
  damageTaken += damage;
  if (sprite) sprite->color = HitFlashTint(enemy.GetWorld());
  if (damageTaken >= life) ExplodeAndScore(enemy, fire, points, manage, barlife);
  return true;
}

void Enemy::Start() {
  World& world = GetWorld();
  manage = FindManage(world);
  barlife = world.FindComponent<Barlife>(vocab::name::Barlife);
  sprite = Object().GetRef<SpriteRenderer>();
  if (Randomfire) Shottime = world.GetRandom().Range(2.5f, 4.0f);
  if (Mymanage) enemybox = Mymanage->GetRef<sw::Enemybox>();
}

Vec3 Enemy::Muzzle(std::size_t n) const {
  // A template with too few muzzles fires from the enemy itself rather than from nowhere.
  if (n < targets.size() && targets[n]) return targets[n]->transform.Position();
  return GetTransform().Position();
}

void Enemy::Spawn(const Template& shot, std::size_t muzzle) {
  const Vec3 at = Muzzle(muzzle);
  GetWorld().Spawn(shot, {at.x, at.y, GetTransform().Position().z});
}

// The set of filled templates picks the pattern. Sets without a branch, such as Bullet with
// Bullet3 but no Bullet2, fire nothing, and the laser needs all three bullets empty.
void Enemy::FirePattern() {
  const bool b1 = static_cast<bool>(Bullet), b2 = static_cast<bool>(Bullet2),
             b3 = static_cast<bool>(Bullet3), laser = static_cast<bool>(Laser);
  if (b1 && !b2 && !b3) {
    Spawn(Bullet, 0);
  } else if (b1 && b2 && !b3) {
    Spawn(Bullet, 0);
    Spawn(Bullet2, 1);
  } else if (b1 && b2 && b3) {
    Spawn(Bullet, 0);
    Spawn(Bullet2, 1);
    Spawn(Bullet3, 2);
  } else if (!b1 && b2 && !b3) {
    Spawn(Bullet2, 0);
    // The second copy leaves 0.2 s later, from wherever the muzzle is by then.
    StartSequence(DelayedShot());
  } else if (!b1 && !b2 && b3) {
    burstTime = 0;
    burstActive = true;
  } else if (!b1 && !b2 && !b3 && laser) {
    const Vec3 at = Muzzle(0);
    laserInstance = GetWorld().Spawn(Laser, {at.x, at.y, GetTransform().Position().z});
    if (laserInstance) laserInstance->transform.SetParent(Self(), true);
  }
}

void Enemy::Firing() {
  if (GetTransform().Position().y <= rules::field::kFiringHeight) shotTimer += DeltaTime();
  if (shotTimer < Shottime) return;
  fireRoll = static_cast<float>(GetWorld().GetRandom().Range(0, 101));
  if (fireRoll <= kFireChance) FirePattern();
  // A losing roll also costs the full wait, unlike in Enemy2 and MoveEnemy1, which roll again next
  // frame.
  shotTimer = 0;
}

void Enemy::BurstStep() {
  if (!burstActive) return;
  const float dt = DeltaTime();
  burstTime += dt;
  burstShotTimer += dt;
  if (burstShotTimer >= kBurstInterval) {
    Random& random = GetWorld().GetRandom();
    const float dx = random.Range(-0.3f, 0.3f);
    const float dy = random.Range(-0.05f, 0.2f);
    const Vec3 at = Muzzle(0);
    GetWorld().Spawn(Bullet3, {at.x + dx, at.y + dy, GetTransform().Position().z});
    burstShotTimer = 0;
  }
  // The burst ends a second before the next roll is due: with Shottime 3 it runs 2 s, about ten
  // shots at 0.2 s apart.
  if (burstTime >= Shottime - 1) burstActive = false;
}

void Enemy::Update() {
  Firing();
  BurstStep();
  if (GetTransform().Position().y <= rules::field::kBottomEdge) {
    if (enemybox) enemybox->Checkmyenemy();
    GetWorld().Remove(Self());
  }
}

void Enemy::ContactBegin(const Contact& c) {
  // Gone past the bottom edge this frame: counted there, it takes no hits. A death in this step
  // does not stop the step's later contacts: each lethal one explodes again, and `Once` lets
  // only the first score and report.
  if (Object().Removing() && Once == 0) return;
  const std::int32_t damage = EnemyDamage(c);
  if (damage == 0) return;
  damageTaken += damage;
  if (sprite) sprite->color = HitFlashTint(GetWorld());
  if (damageTaken >= Life) {
    GetWorld().Spawn(Fire, GetTransform().Position());
    if (Once == 0) {
      if (manage) manage->Score = SaturatingAdd(manage->Score, Score);
      if (enemybox) enemybox->Checkmyenemy();
      if (barlife) barlife->ShowScore();
      Once += 1;
    }
    GetWorld().Remove(Self());
  }
  StartSequence(HitFlash());
}

Sequence Enemy::HitFlash() { return ClearHitFlash(sprite); }

Sequence Enemy::DelayedShot() {
  co_await Wait(0.2f);
  Spawn(Bullet2, 0);
}

}  // namespace sw
