#pragma once

#include <array>

#include "content/LevelPlan.h"
#include "platform/Template.h"

namespace sw::content {

// The director template of a planned level.
Template MakeDirector(const LevelDesign& design);

// The level director templates of the shipped plan by level number (entry 0 unused); a level
// whose file could not be used is empty.
std::array<Template, rules::kLevels + 1> LevelDirectors();
// How many levels, from 1 on, can be played: up to the first one that could not be loaded.
int PlayableLevels();

}  // namespace sw::content
