#pragma once

#include <string>

#include "platform/Ui.h"
#include "platform/World.h"

namespace sw::content {

// The look of the menus: rounded translucent panels, one font, large touch targets.
inline constexpr Color kButtonTint{0.55f, 0.8f, 1.0f, 1};
inline constexpr Color kLockedTint{0.45f, 0.5f, 0.6f, 0.9f};
inline constexpr float kButtonFont = 54;

// An object `name`, child of `parent` when given, showing a panel background over `rect`.
ObjectRef Panel(World& w, const std::string& name, UiRect rect, ObjectRef parent = {});
// A panel that takes the whole screen's attention: the screen behind it is dimmed.
ObjectRef ModalPanel(World& w, const std::string& name, UiRect rect, ObjectRef parent = {});
// A text on its own object.
Ref<Text> Label(World& w, const std::string& name, const std::string& text, UiRect rect, float size,
                ObjectRef parent = {});
// A button object: background, label and a component C whose operation the press calls.
template <class C>
C& MakeButton(World& w, const std::string& name, UiRect rect, const std::string& label,
              ObjectRef parent, void (C::*operation)(), float fontSize = kButtonFont) {
  ObjectRef o = Panel(w, name, rect, parent);
  o->Get<Image>()->color = kButtonTint;
  if (!label.empty()) o->Add<Text>(label, rect, fontSize);
  C& component = o->Add<C>();
  o->Add<Button>(rect, Bind(MakeRef(component), operation));
  return component;
}

}  // namespace sw::content
