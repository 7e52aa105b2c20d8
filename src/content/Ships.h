#pragma once

#include <array>
#include <cstdint>

#include "flow/Rules.h"
#include "platform/Sprite.h"
#include "platform/Template.h"

namespace sw::content {

// What a ship's template gives its `Player` beyond the look.
struct ShipTraits {
  float speed = 0;     // follow rate per second
  float damage1 = 0;   // life a light hit takes
  float damage2 = 0;   // life a heavy hit takes
  float shottime = 0;  // seconds between shots
  bool darts = false;  // gun level 3 fires darts from the sides
};

// How a ship compares with the others, for the ship panel: its life and its rate of fire as a
// fraction of the best of the ships (the toughest hull and the quickest guns are 1).
struct ShipRating {
  float life = 0;
  float guns = 0;
  bool darts = false;
};

// The player's ship templates by ship number (entry 0 unused); a ship not built yet is empty.
std::array<Template, rules::kShips + 1> ShipTemplates();
// The traits the templates give the ships, by ship number (entry 0 unused).
std::array<ShipTraits, rules::kShips + 1> ShipTraitsTable();
std::array<ShipRating, rules::kShips + 1> RateShips(
    const std::array<ShipTraits, rules::kShips + 1>& ships);
// Everything a ship's template is made from, hashed (platform/Hash.h); 0 for no such ship. A run
// names the ship it was played with by it.
std::uint64_t ShipHash(int ship);
// The launch object's picture of each ship.
std::array<Sprite, rules::kShips + 1> ShipSprites();

}  // namespace sw::content
