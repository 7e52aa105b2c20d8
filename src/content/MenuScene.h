#pragma once

#include <string_view>

#include "flow/Rules.h"

namespace sw {
class World;
}

namespace sw::content {

// "Menu": the main menu, the level select and the ship select.
void BuildMenuScene(World& world);
// The start scene: the game manager, the ad controller and the title for the splash.
void BuildStartScene(World& world);

// The main menu's RECORDS button.
inline constexpr std::string_view kRecordsButton = "Records-button";

// Gem prices of ships 1 to 5 (ship 1 is free).
inline constexpr int kShipPrices[rules::kShips + 1] = {0, 0, 100, 200, 350, 500};

}  // namespace sw::content
