#pragma once

namespace sw {
class World;
}

namespace sw::content {

// "Play": one level with its launch object, HUD, touch area, waypoints and sounds.
void BuildPlayScene(World& world);

// The camera that keeps the play field (11 by 19.5 units from y = -11.5) and the HUD band above
// it in view on any screen.
void AddCamera(World& world);
// The parallax star field behind everything: drifting down while flying, still behind menus,
// which then cost nothing to show while nobody touches them. Behind `level` it is that level's
// sector's, and its enemies take the sector's colours; level 0 is the menus' (level 1's).
enum class Stars { Drifting, Still };
void AddBackdrop(World& world, Stars stars, int level = 0);

}  // namespace sw::content
