#include "content/Widgets.h"

namespace sw::content {

ObjectRef Panel(World& w, const std::string& name, UiRect rect, ObjectRef parent) {
  ObjectRef o = w.Create(name);
  if (parent) o->transform.SetParent(parent, false);
  o->Add<Image>("ui-panel", rect);
  return o;
}

Ref<Text> Label(World& w, const std::string& name, const std::string& text, UiRect rect, float size,
                ObjectRef parent) {
  ObjectRef o = w.Create(name);
  if (parent) o->transform.SetParent(parent, false);
  return MakeRef(o->Add<Text>(text, rect, size));
}

}  // namespace sw::content
