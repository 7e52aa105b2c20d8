#pragma once

// What a replay's checks compare: one number for the state of the level under way.

#include <cstdint>

namespace sw {

class World;

// What a replay's checks compare: the score, the ship's life and place, every object of the
// level (not those kept across scenes: the manager, the ads) in creation order with its place
// and turn, the time scale and the random source.
std::uint64_t StateHash(const World& world);

}  // namespace sw
