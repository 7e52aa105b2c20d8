#pragma once

#include <array>

#include "flow/Rules.h"
#include "platform/Sprite.h"
#include "platform/Template.h"

namespace sw::content {

// The player's ship templates by ship number (entry 0 unused); a ship not built yet is empty.
std::array<Template, rules::kShips + 1> ShipTemplates();
// The launch object's picture of each ship.
std::array<Sprite, rules::kShips + 1> ShipSprites();

}  // namespace sw::content
