#include "enemies/Enemy2.h"

#include "enemies/Enemy.h"
#include "flow/Barlife.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/World.h"

namespace sw {

void Enemy2::Start() {
  World& world = GetWorld();
  barlife = world.FindComponent<Barlife>(vocab::name::Barlife);
  sprite = Object().GetRef<SpriteRenderer>();
  manage = FindManage(world);
}

void Enemy2::Update() {
  World& world = GetWorld();
  const Vec3 position = GetTransform().Position();
  // The removal waits for the end of the frame, so this frame may still fire.
  if (position.y <= kBottomEdge) world.Remove(Self());
  if (position.y > kFiringHeight) return;

  shotTimer += DeltaTime();
  if (shotTimer < Shottime) return;
  // A failed roll is drawn again next frame: the shot is late by frames, not by an interval.
  fireRoll = static_cast<float>(world.GetRandom().Range(0, 101));
  if (fireRoll > kFireChance) return;

  // Without its muzzle the enemy fires from itself rather than from nowhere.
  const Vec3 muzzle = target ? target->transform.Position() : position;
  world.Spawn(Bullet, {muzzle.x, muzzle.y, position.z});
  shotTimer = 0;
}

void Enemy2::ContactBegin(const Contact& contact) {
  // Dead already in this step: one enemy explodes and pays once.
  if (Object().Removing()) return;
  const std::int32_t damage = EnemyDamage(contact);
  if (damage == 0) return;

  damageTaken += damage;
  if (sprite) sprite->color = kHitFlash;
  if (damageTaken >= Life) ExplodeAndScore(*this, Fire, Score, manage, barlife);
  StartSequence(HitFlash());
}

Sequence Enemy2::HitFlash() {
  co_await Wait(0.15f);
  if (sprite) sprite->color = kOpaque;
}

}  // namespace sw
