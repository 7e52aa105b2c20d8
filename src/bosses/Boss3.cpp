/*
 * Hands each call to BossRules, which drives the guns, burst, laser and stream.
 */
#include "bosses/Boss3.h"

#include "bosses/BossRules.h"
#include "platform/Transform.h"

namespace sw {
void Boss3::AimAt(const Transform& target) { BossRules::AimAt(*this, target); }

float Boss3::LifeLeft() const { return BossRules::LifeLeft(*this); }

void Boss3::Start() { BossRules::SetUp(*this); }

void Boss3::Update() {
  // Order matters: the first template leaves targets[1], the second targets[2].
  BossRules::TurretFrame(*this, Bulletright, Bulletleft, Rocket);
}

void Boss3::ContactBegin(const Contact& contact) { BossRules::ContactBegin(*this, contact); }

}  // namespace sw
