#pragma once

// What the level data tunes on every enemy ship and boss, under the design's names. Content fills
// one and hands it over as it adds the component; the component inherits it, so `Life` and the
// others are read and written on the component as ever. Each component gives its own defaults.

#include <cstdint>

#include "platform/Template.h"

namespace sw {

struct EnemyDef {
  std::int32_t Life = 3;    // the damage that destroys it
  std::int32_t Score = 10;  // paid once, at its death
  float Shottime = 3;       // seconds between its firing turns
  Template Fire{};          // its explosion ({}: a designated list may leave it out)
};

}  // namespace sw
