#pragma once

#include "platform/Template.h"

namespace sw::content {

// Short-lived effects; each removes itself after its life time.
Template Explosion();     // an enemy blowing up, with its sound
Template BigExplosion();  // the ship or a large enemy
Template MuzzleFlash();   // at a bullet's launch and at its end
Template ImpactSpark();   // a bullet bursting on its victim
Template BonusSparkle();  // a bonus item collected, with the chime
Template RocketFlash();   // a rocket's exhaust at launch and boost
Template RocketBurst();
Template BossBlast();      // one blast of a boss's death chain
Template BossExplosion();  // a boss's end   // an enemy rocket's end, on the ship or in flight: no boom of its own

}  // namespace sw::content
