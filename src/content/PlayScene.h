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
// which then cost nothing to show while nobody touches them.
enum class Stars { Drifting, Still };
void AddBackdrop(World& world, Stars stars);
// The drifting layers' speeds, from the farthest (the still space behind them).
inline constexpr float kStarDrift[] = {0, 0.6f, 1.6f};

}  // namespace sw::content
