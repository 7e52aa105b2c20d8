#pragma once

#include <vector>

#include "platform/Template.h"

namespace sw::content {

// The four bonus items, in the director's order: life, gun, star, rocket.
std::vector<Template> BonusItems();

}  // namespace sw::content
