#pragma once

#include <cstdint>
#include <functional>

namespace sw {

class Backend;
class World;

// Drives a world with a backend until the game quits, the frame limit is reached or `stop`
// says so. A headless backend gets frames back to back; a real-time one gets fixed 1/60 s
// frames paced by its clock, drawn once per pass that ran a frame, with at most a few frames of
// catch-up; input that arrives while it waits runs the next frame at once. `afterFrame` runs
// after every logic frame, drawn or not (the sound hears each frame's commands there).
void RunLoop(World& world, Backend& backend, std::uint64_t frameLimit,
             const std::function<bool()>& stop = {},
             const std::function<void()>& afterFrame = {});

}  // namespace sw
