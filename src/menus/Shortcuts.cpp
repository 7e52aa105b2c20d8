#include "menus/Shortcuts.h"

#include "platform/Ui.h"
#include "platform/World.h"

namespace sw {

void Shortcuts::PressFirst(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (const Ref<Button> button = GetWorld().FindComponent<Button>(name);
        button && button->Started()) {
      button->Click();
      return;
    }
}

void Shortcuts::Update() {
  World& world = GetWorld();
  const bool focusLost = world.CurrentInput().focusLost, escape = world.KeyPressed("Escape");
  if (!focusLost && !escape) return;  // most frames: nothing to look up
  for (const std::string& name : unlessShown)
    if (world.Find(name)) return;
  if (focusLost) PressFirst(onFocusLost);
  if (escape) PressFirst(onEscape);
}

}  // namespace sw
