#pragma once

#include <string>

#include "flow/Vocabulary.h"
#include "platform/Handle.h"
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

// The boards server's word on a won ranked run ("SENDING", "RANK 12 OF 340", "OFFLINE"): a line
// of its own on the win panel, made the first time there is something to say, so that a game
// without a server has the panel it always had.
void ShowBoardsLine(World& w, ObjectRef& line, const std::string& text);

}  // namespace sw::content
