#pragma once

#include "platform/Handle.h"
#include "platform/Template.h"

namespace sw::content {

// The finale's object names: the finale itself, its screen-wide tap that closes it, and the
// records panel's button that opens it again.
inline constexpr const char* kFinale = "Finale";
inline constexpr const char* kFinaleSkip = "Finale skip";
inline constexpr const char* kRecordsFinale = "Records finale";

// The finale over the main menu: the ship's flight, the summary and the credits. It hides
// `cover` (the menu's canvas) while it plays.
Template FinalePanel(ObjectRef cover);

}  // namespace sw::content
