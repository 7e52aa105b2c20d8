#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw::content {

// The look of the menus: rounded panels drawn as nine-slices, one font, large touch targets.
inline constexpr Color kLockedTint{0.45f, 0.5f, 0.6f, 0.9f};
inline constexpr float kButtonFont = 54;
inline constexpr float kPanelCorner = 56;   // reference pixels
inline constexpr float kButtonCorner = 36;

// An object `name`, child of `parent` when given, showing a panel background over `rect`.
ObjectRef Panel(World& w, const std::string& name, UiRect rect, ObjectRef parent = {});
// A panel that takes the whole screen's attention: the screen behind it is dimmed. Its picture
// is the child "<name> frame".
ObjectRef ModalPanel(World& w, const std::string& name, UiRect rect, ObjectRef parent = {});
// An opaque title band across the top of a panel.
Ref<Text> Header(World& w, const std::string& name, const std::string& text, UiRect rect,
                 float size, ObjectRef parent);
// A text on its own object.
Ref<Text> Label(World& w, const std::string& name, const std::string& text, UiRect rect, float size,
                ObjectRef parent = {});
// A button object: background, label and a component C whose operation the press calls.
template <class C>
C& MakeButton(World& w, const std::string& name, UiRect rect, const std::string& label,
              ObjectRef parent, void (C::*operation)(), float fontSize = kButtonFont) {
  ObjectRef o = w.Create(name);
  if (parent) o->transform.SetParent(parent, false);
  Image& face = o->Add<Image>("ui-button", rect);
  face.slice = kButtonCorner;
  face.pressedSprite = "ui-button-pressed";
  if (!label.empty()) o->Add<Text>(label, rect, fontSize);
  C& component = o->Add<C>();
  o->Add<Button>(rect, Bind(MakeRef(component), operation));
  return component;
}

// Picks a button out as the screen's main action.
void MakeMain(Component& button);

}  // namespace sw::content
