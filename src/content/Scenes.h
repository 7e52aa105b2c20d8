#pragma once

#include <string_view>

namespace sw {

class World;

// Registers the start scene, "Menu" and "Play" with the world, and sets up which tag pairs
// collide.
void RegisterScenes(World& world);

// True when some component reacts to a contact between these tags; every other pair of game tags
// is left out of the physics step.
bool TagsInteract(std::string_view a, std::string_view b);

}  // namespace sw
