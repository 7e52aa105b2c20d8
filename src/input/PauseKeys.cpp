#include "input/PauseKeys.h"

#include "menus/Shortcuts.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw {

void PauseKeys::PressFirst(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (const Ref<Button> button = GetWorld().FindComponent<Button>(name);
        button && button->Started()) {
      button->Click();
      return;
    }
}

void PauseKeys::Update() {
  World& world = GetWorld();
  const InputFrame& input = world.CurrentInput();
  // What Escape, a B that goes back or a lost focus do in the same frame is done once, by the
  // Shortcuts.
  bool pause = (world.KeyPressed(Key::P) || world.KeyPressed(Key::PadStart)) &&
               !world.KeyPressed(Key::Escape);
  const bool unplugged = !input.padsRemoved.empty() && !input.focusLost;
  if (!pause && !unplugged) return;  // most frames: nothing to look up
  const Shortcuts* keys = Object().Get<Shortcuts>();
  if (!keys) return;
  if (pause && world.KeyPressed(Key::PadB) && keys->Back()) pause = false;
  for (const std::string& name : keys->unlessShown)
    if (world.Find(name)) return;
  if (unplugged) PressFirst(keys->onFocusLost);
  if (pause) PressFirst(keys->onEscape);
}

}  // namespace sw
