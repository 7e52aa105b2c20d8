/*
 * Builds menu pieces as objects in the world, each parented only when a parent is given; a piece's
 * picture and text share one rectangle, so they stay aligned.
 */
#include "content/Widgets.h"

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace sw::content {

ObjectRef Panel(World& w, const std::string& name, UiRect rect, ObjectRef parent) {
  ObjectRef o = w.Create(name);
  if (parent) o->transform.SetParent(parent, false);
  o->Add<Image>("ui-panel", rect).slice = kPanelCorner;
  return o;
}

// Returns the dimming sheet, not the frame, so what a caller parents to the result becomes a
// sibling of the frame, not its child.
ObjectRef ModalPanel(World& w, const std::string& name, UiRect rect, ObjectRef parent) {
  ObjectRef o = w.Create(name);
  if (parent) o->transform.SetParent(parent, false);
  // A screen-sized rectangle: the anchor in the middle, the size generous for any aspect.
  const UiRect screen{.anchor = {0.5f, 0.5f}, .offset = {0, 0}, .size = {8000, 8000}};
  o->Add<Image>("", screen).color = {0.01f, 0.02f, 0.06f, 0.72f};
  o->Add<Button>(screen, nullptr);  // presses stop here instead of reaching what lies beneath
  Panel(w, name + " frame", rect, o);
  return o;
}

Ref<Text> Header(World& w, const std::string& name, const std::string& text, UiRect rect,
                 float size, ObjectRef parent) {
  ObjectRef o = w.Create(name);
  if (parent) o->transform.SetParent(parent, false);
  o->Add<Image>("ui-header", rect).slice = kButtonCorner;
  return MakeRef(o->Add<Text>(text, rect, size));
}

// Swaps only the resting sprite: the pressed one set by MakeButton stays, and an object without an
// Image is left as it is.
void MakeMain(Component& button) {
  if (Image* face = button.Object().Get<Image>()) face->sprite = "ui-button-main";
}

Ref<Text> Label(World& w, const std::string& name, const std::string& text, UiRect rect, float size,
                ObjectRef parent) {
  ObjectRef o = w.Create(name);
  if (parent) o->transform.SetParent(parent, false);
  return MakeRef(o->Add<Text>(text, rect, size));
}

}  // namespace sw::content
