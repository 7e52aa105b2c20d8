/*
 * Turns Escape, a pad's B and lost focus into clicks on buttons named in lists. Update looks for
 * input first, then for a name that holds everything back, and only then for a button. Back and
 * BackLeavesGame use the same lookups without clicking, so their answers follow the same rules as
 * the keys.
 */
#include "menus/Shortcuts.h"

#include <algorithm>

#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw {

// List order is priority: the first name with a started button wins. `back` passes over the names
// in escapeOnly.
Ref<Button> Shortcuts::FirstShown(const std::vector<std::string>& names, bool back) const {
  for (const std::string& name : names) {
    if (back && std::find(escapeOnly.begin(), escapeOnly.end(), name) != escapeOnly.end()) continue;
    if (const Ref<Button> button = GetWorld().FindComponent<Button>(name);
        button && button->Started())
      return button;
  }
  return {};
}

bool Shortcuts::Held() const {
  return std::any_of(unlessShown.begin(), unlessShown.end(),
                     [this](const std::string& name) { return GetWorld().Find(name); });
}

Ref<Button> Shortcuts::Back() const {
  return Held() ? Ref<Button>() : FirstShown(onEscape, true);
}

// Asks with `back` false, as a back gesture counts as Escape, so escapeOnly buttons keep it in the
// game too. A menu without a Shortcuts object has nothing to take the gesture.
bool Shortcuts::BackLeavesGame(const World& world) {
  if (world.ActiveScene() != vocab::scene::Menu) return false;
  const Ref<Shortcuts> keys = world.FindComponent<Shortcuts>("Shortcuts");
  return !keys || (!keys->Held() && !keys->FirstShown(keys->onEscape, false));
}

void Shortcuts::Update() {
  World& world = GetWorld();
  const bool focusLost = world.CurrentInput().focusLost,
             escape = world.KeyPressed(Key::Escape) || world.KeyPressed(Key::AcBack);
  const bool back = !escape && world.KeyPressed(Key::PadB);  // both at once: one press
  if (!focusLost && !escape && !back) return;                // most frames: nothing to look up
  if (Held()) return;
  auto press = [](const Ref<Button>& button) {
    if (button) button->Click();
  };
  // Lost focus and Escape in one frame both press, the second button looked up after the first
  // click.
  if (focusLost) press(FirstShown(onFocusLost, false));
  if (escape) press(FirstShown(onEscape, false));
  if (back) press(FirstShown(onEscape, true));
}

}  // namespace sw
