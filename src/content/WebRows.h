#pragma once

#include "platform/Ui.h"
#include "platform/World.h"

namespace sw::content {

// The settings panel's row that only a browser has (menus/ProgressRows): PROGRESS with EXPORT and
// IMPORT beside it, and under the name the line saying whether the browser keeps the storage for
// good, or for a while how the last export or import went. `row` is the row's tile.
void AddProgressRow(World& w, ObjectRef panel, UiRect row);

}  // namespace sw::content
