/*
 * Times the boss's attacks: while BossRules::Gate is open, Update counts up to Shottime and lets
 * RollForBurst pick burst or rockets, then BurstStep or RocketStep runs the frame. Both steps
 * share burstTime and fireTimer, so one runs per frame, the burst first. BossRules does the rest.
 */
#include "bosses/Boss1.h"

#include "bosses/BossRules.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace sw {
float Boss1::LifeLeft() const { return BossRules::LifeLeft(*this); }

void Boss1::Start() { BossRules::SetUp(*this); }

void Boss1::Update() {
  if (BossRules::Gate(*this)) {
    state.shotTimer += DeltaTime();
    // The roll also zeroes shotTimer and burstTime, but fireTimer carries over from the last
    // attack.
    if (state.shotTimer >= Shottime)
      (BossRules::RollForBurst(*this) ? state.burstActive : rocketsActive) = true;
  }
  // An attack under way runs out its time whatever the gate says.
  if (state.burstActive)
    BurstStep();
  else if (rocketsActive)
    RocketStep();
}

void Boss1::BurstStep() {
  state.burstTime += DeltaTime();
  state.fireTimer += DeltaTime();
  if (state.fireTimer >= Burstinterval) {
    BossRules::SpawnAt(*this, Bullet, BossRules::Point(*this, 0), BossRules::Scatter(*this));
    // Time past the interval is dropped: with 0.1 s frames and an interval of 0.15, shots come
    // every 0.2 s.
    state.fireTimer = 0;
  }
  if (state.burstTime >= kBossAttackSeconds) state.burstActive = false;
}

void Boss1::RocketStep() {
  state.burstTime += DeltaTime();
  state.fireTimer += DeltaTime();
  const ObjectRef ship = BossRules::Ship(*this);
  if (state.fireTimer >= Rocketinterval && ship) {
    // The launchers on the ship's side: the upper pair when it is level with the boss or above.
    Random& random = GetWorld().GetRandom();
    const bool above = ship->transform.Position().y >= GetTransform().Position().y;
    const int k = above ? random.Range(3, 5) : random.Range(1, 3);
    // Both launchers of a pair fire from its first point's height; only x follows the draw.
    const float height = BossRules::Point(*this, above ? 3 : 1).y;
    const Vec3 launcher = BossRules::Point(*this, static_cast<std::size_t>(k));
    BossRules::SpawnAt(*this, Rocket, {launcher.x, height, 0});
    state.fireTimer = 0;
  }
  if (state.burstTime >= kBossAttackSeconds) rocketsActive = false;
}

void Boss1::ContactBegin(const Contact& contact) { BossRules::ContactBegin(*this, contact); }

}  // namespace sw
