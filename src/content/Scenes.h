#pragma once

namespace sw {

class World;

// Registers the start scene, "Menu" and "Play" with the world.
void RegisterScenes(World& world);

}  // namespace sw
