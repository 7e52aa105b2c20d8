#pragma once

#include <array>

#include "platform/Template.h"

namespace sw::content {

inline constexpr int kLevelCount = 30;

// The level director templates by level number (entry 0 unused); a level not built yet is
// empty.
std::array<Template, kLevelCount + 1> LevelDirectors();
// How many levels, from 1 on, can be played.
int PlayableLevels();

}  // namespace sw::content
