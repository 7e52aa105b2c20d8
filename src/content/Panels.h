#pragma once

#include "platform/Template.h"

namespace sw::content {

// The panels' object names: scripts tap their buttons, runs end when a result panel shows.
inline constexpr const char* kPausePanel = "Pausemenu";
inline constexpr const char* kWinPanel = "Winmenu";
inline constexpr const char* kLosePanel = "Losemenu";

// The panels the game manager spawns in "Play".
Template PausePanel();
Template WinPanel();
Template LosePanel();

}  // namespace sw::content
