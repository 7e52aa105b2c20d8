#pragma once

#include "content/Enemies.h"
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
  DreadnoughtGuard,  // the first boss with two twins
  WardenGuard,       // the second boss with two doublers
  TyrantGuard,       // the third boss with two bursters
};

Template MakeFormation(Shape shape);

}  // namespace sw::content
