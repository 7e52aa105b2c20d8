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
// A dart that flies the heading it is given in degrees (90 straight up): the side shots of a ship.
Template PlayerDart(float heading);

// Enemy bullets, straight down: light ("Enemybullet1") and heavy ("Enemybullet2").
Template EnemyLightBullet();
Template EnemyHeavyBullet();
// A heavy enemy bullet flying the heading it is given (-90 straight down).
Template EnemyAngledBullet(float heading);
// An enemy's laser beam: hangs below its muzzle for a moment.
Template EnemyLaser();
// A boss's wider, longer-lasting beam.
Template BossLaser();
// An aimed dart ("Enemybullet1"): turned towards the ship at launch, it goes where the ship was.
Template EnemyDart();
// An enemy rocket: aims at the ship until its boost, then flies on straight and fast.
Template EnemyRocket();

}  // namespace sw::content
