#pragma once

#include "flow/Vocabulary.h"
#include "platform/Template.h"

namespace sw::content {

// The panels' object names: scripts tap their buttons, runs end when a result panel shows.
inline constexpr const char* kPausePanel = vocab::name::Pausemenu.data();
inline constexpr const char* kWinPanel = vocab::name::Winmenu.data();
inline constexpr const char* kLosePanel = vocab::name::Losemenu.data();

// The panels the game manager spawns in "Play".
Template PausePanel();
Template WinPanel();
Template LosePanel();

}  // namespace sw::content
