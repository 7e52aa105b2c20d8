#pragma once

#include <array>

#include "platform/Sprite.h"
#include "platform/Template.h"

namespace sw::content {

inline constexpr int kShipCount = 5;

// The player's ship templates by ship number (entry 0 unused); a ship not built yet is empty.
std::array<Template, kShipCount + 1> ShipTemplates();
// The launch object's picture of each ship.
std::array<Sprite, kShipCount + 1> ShipSprites();

}  // namespace sw::content
