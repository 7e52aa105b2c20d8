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
// The parallax star field behind everything.
void AddBackdrop(World& world);

}  // namespace sw::content
