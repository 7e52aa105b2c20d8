#include "enemies/Enemy2.h"

#include "enemies/Enemy.h"
#include "flow/Barlife.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/Transform.h"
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
  if (position.y <= rules::field::kBottomEdge) world.Remove(Self());
  if (position.y > rules::field::kFiringHeight) return;

  shotTimer += DeltaTime();
  if (shotTimer < Shottime) return;
  // A failed roll is drawn again next frame: the shot is late by frames, not by an interval.
  if (RollAndFire(*this, Bullet, target, fireRoll)) shotTimer = 0;
}

void Enemy2::ContactBegin(const Contact& contact) {
  if (HitSingleEnemy(*this, contact, damageTaken, Life, sprite, Fire, Score, manage, barlife))
    StartSequence(HitFlash());
}

Sequence Enemy2::HitFlash() { return ClearHitFlash(sprite); }

}  // namespace sw
