#include "menus/Shortcuts.h"

#include "platform/Ui.h"
#include "platform/World.h"

namespace sw {

void Shortcuts::PressFirst(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (const Ref<Button> button = GetWorld().FindComponent<Button>(name); button && button->Started()) {
      button->Click();
      return;
    }
}

void Shortcuts::Update() {
  for (const std::string& name : unlessShown)
    if (GetWorld().Find(name)) return;
  const InputFrame& input = GetWorld().CurrentInput();
  if (input.focusLost) PressFirst(onFocusLost);
  if (GetWorld().KeyPressed("Escape")) PressFirst(onEscape);
}

}  // namespace sw
