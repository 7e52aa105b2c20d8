/*
 * Hands each call to BossRules; the burst fires Bullet from both muzzles and the stream fires
 * Bullet2, all held while the gate is closed.
 */
#include "bosses/Boss2.h"

#include "bosses/BossRules.h"
#include "platform/Transform.h"

namespace sw {
void Boss2::AimAt(const Transform& target) { BossRules::AimAt(*this, target); }

float Boss2::LifeLeft() const { return BossRules::LifeLeft(*this); }

void Boss2::Start() { BossRules::SetUp(*this); }

void Boss2::Update() { BossRules::TurretFrame(*this, Bullet, Bullet, Bullet2); }

void Boss2::ContactBegin(const Contact& contact) { BossRules::ContactBegin(*this, contact); }

}  // namespace sw
