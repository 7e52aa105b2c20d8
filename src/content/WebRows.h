#pragma once

#include "platform/World.h"

namespace sw::content {

// The rows only a browser's player has (menus/ProgressRows): the storage line, EXPORT, IMPORT
// and the line that answers them, from `top` down, centred in `panel`. Returns the height used,
// in reference pixels.
float AddProgressRows(World& w, ObjectRef panel, float top);

// The main menu's way to them in a browser, where EXIT stands on a desktop: a button opening a
// panel of its own with the rows and BACK.
ObjectRef ProgressPanel(World& w, ObjectRef canvas);

inline constexpr const char* kProgressPanel = "Progress panel";
inline constexpr const char* kProgressClose = "Progress close";
inline constexpr const char* kProgressButton = "Progress-button";

}  // namespace sw::content
