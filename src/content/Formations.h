#pragma once

#include "content/Bosses.h"
#include "content/Enemies.h"
#include "content/Tuning.h"
#include "platform/Template.h"

namespace sw::content {

// The formation shapes of the levels.
enum class Shape {
  Line,      // four scouts abreast
  Vee,       // a twin leading four scouts
  TwoRows,   // twins over scouts
  Wedge,     // a gunship with doublers and scouts
  Bursters,  // two bursters behind a screen of scouts
  Lancers,   // lancers flanked by twins
  Fortress,  // a gunship, bursters and a lancer
  Swarm,     // eight scouts in two staggered rows
  Wall,      // five twins over five scouts
  Phalanx,   // lancers screened by gunships and doublers
  Armada,    // a dozen of every kind
  Echelon,   // scouts on a slant behind a twin
  Pincer,    // two flanks of doublers, twins and bursters, the middle open
  Crossfire, // lancers on the flanks, a gunship behind twins
  Bastion,   // gunships, bursters and a lancer walled in by doublers
  Vanguard,  // a quick screen of doublers before lancers, a burster and twins
  DreadnoughtGuard,  // the first boss with two twins
  WardenGuard,       // the second boss with two doublers
  TyrantGuard,       // the third boss with two bursters
  DreadnoughtFleet,  // the bosses again, each with four heavy escorts
  WardenFleet,
  TyrantFleet,
};

// The formation sweeps just below y = -3; its members ride this far above it, in the upper
// half of the field.
inline constexpr float kFormationRowHeight = 8;

// `boss`, when given, leads in place of the kind's own boss of a formation led by one.
Template MakeFormation(Shape shape, Tuning tuning = {}, const BossDesign* boss = nullptr);
// Whether a boss leads the formation.
bool LedByBoss(Shape shape);
// The boss that leads it when its wave names none, or nothing.
const BossDesign* FormationBoss(Shape shape);

}  // namespace sw::content
