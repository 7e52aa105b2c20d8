#pragma once

#include "platform/Template.h"

namespace sw::content {

// The panels the game manager spawns in "Play".
Template PausePanel();
Template WinPanel();
Template LosePanel();

}  // namespace sw::content
