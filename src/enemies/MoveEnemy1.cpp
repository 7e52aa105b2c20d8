#include "enemies/MoveEnemy1.h"

#include <algorithm>

#include "enemies/Enemy.h"
#include "flow/Barlife.h"
#include "flow/Entry.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace sw {
namespace {

constexpr float kShotInterval = 2.5f;
constexpr float kExitRate = 0.5f;  // share of the distance to the exit closed per second

}  // namespace

void MoveEnemy1::Start() {
  World& world = GetWorld();
  barlife = world.FindComponent<Barlife>(vocab::name::Barlife);
  sprite = Object().GetRef<SpriteRenderer>();
  manage = FindManage(world);
  for (std::size_t i = 0; i < vocab::name::PathWaypoints.size(); ++i)
    Targetposition[i] = world.Find(vocab::name::PathWaypoints[i]);

  // Exactly on the centre line it keeps its template's point for good.
  const float x = GetTransform().Position().x;
  if (x < 0) {
    direction = 0;
    StartSequence(FirstLegLeft());
  }
  if (x > 0) {
    direction = 3;
    StartSequence(FirstLegRight());
  }
}

void MoveEnemy1::Update() {
  Transform& transform = GetTransform();
  // The removal waits for the end of the frame, so this frame may still fire.
  if (transform.Position().y <= rules::field::kBottomEdge) GetWorld().Remove(Self());
  // Whatever carries it turns, the ship stays upright.
  transform.SetRotation(0);
  Travel();
  Firing();
}

void MoveEnemy1::Travel() {
  Transform& transform = GetTransform();
  const ObjectRef* point = Entry(Targetposition, direction);
  if (!leaving) {
    // Riding on the point, attached where it is now: a change of point never jumps.
    if (point && *point && transform.Parent() != *point) transform.SetParent(*point, true);
    return;
  }
  transform.ClearParent(true);
  if (!point || !*point) return;
  const float t = std::min(kExitRate * DeltaTime(), 1.0f);
  transform.SetPosition(Lerp(transform.Position(), (*point)->transform.Position(), t));
}

void MoveEnemy1::Firing() {
  const Vec3 position = GetTransform().Position();
  if (position.y > rules::field::kFiringHeight) return;
  shotTimer += DeltaTime();
  if (shotTimer < kShotInterval) return;
  // A failed roll is drawn again next frame: the shot is late by frames, not by an interval.
  if (RollAndFire(*this, Bullet, target, fireRoll)) shotTimer = 0;
}

void MoveEnemy1::ContactBegin(const Contact& contact) {
  if (HitSingleEnemy(*this, contact, damageTaken, Life, sprite, Fire, Score, manage, barlife))
    StartSequence(HitFlash());
}

Sequence MoveEnemy1::FirstLegLeft() {
  co_await Wait(4.5f);
  StartSequence(SecondLegLeft());
  direction = 1;
}

Sequence MoveEnemy1::SecondLegLeft() {
  co_await Wait(4.2f);
  StartSequence(FinalLeg());
  direction = 2;
}

Sequence MoveEnemy1::FirstLegRight() {
  co_await Wait(4.5f);
  direction = 4;
  StartSequence(SecondLegRight());
}

Sequence MoveEnemy1::SecondLegRight() {
  co_await Wait(4.2f);
  StartSequence(FinalLeg());
  direction = 5;
}

Sequence MoveEnemy1::FinalLeg() {
  co_await Wait(7.0f);
  direction = GetWorld().GetRandom().Range(6, 10);
  leaving = true;
}

Sequence MoveEnemy1::HitFlash() { return ClearHitFlash(sprite); }

}  // namespace sw
