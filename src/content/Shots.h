#pragma once

#include "platform/Template.h"

namespace sw::content {

// The player's bullet of the centre muzzle, and the two side shots of gun level 3, fanned out.
Template PlayerBullet();
Template PlayerBulletLeft();
Template PlayerBulletRight();
// The star mode's shell, bursting into five bullets.
Template StarShell();
// The rocket mode's homing rocket.
Template PlayerRocket();

// Enemy bullets, straight down: light ("Enemybullet1") and heavy ("Enemybullet2").
Template EnemyLightBullet();
Template EnemyHeavyBullet();
// An enemy's laser beam: hangs below its muzzle for a moment.
Template EnemyLaser();

}  // namespace sw::content
