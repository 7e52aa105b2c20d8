#pragma once

#include "platform/Template.h"
#include "platform/World.h"

namespace sw::content {

// The panel's object name, and its BACK button's (Escape presses it).
inline constexpr const char* kSettingsPanel = "Settings panel";
inline constexpr const char* kSettingsClose = "Settings close";

// The settings panel, child of `parent` when given: a row for each choice, VIBRATION only where
// the platform can vibrate. The main menu builds one into its scene.
ObjectRef BuildSettingsPanel(World& w, ObjectRef parent = {});
// The same panel for the manager to spawn over the pause panel.
Template SettingsPanel();

}  // namespace sw::content
