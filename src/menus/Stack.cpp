#include "menus/Stack.h"

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace sw {
namespace {

// The rect an item shows itself in: its button's, else its picture's or its text's.
UiRect* MainRect(GameObject& o) {
  if (auto* b = o.Get<Button>()) return &b->rect;
  if (auto* i = o.Get<Image>()) return &i->rect;
  if (auto* t = o.Get<Text>()) return &t->rect;
  return nullptr;
}

void MoveTo(GameObject& o, float y) {
  if (auto* b = o.Get<Button>()) b->rect.offset.y = y;
  if (auto* i = o.Get<Image>()) i->rect.offset.y = y;
  if (auto* t = o.Get<Text>()) t->rect.offset.y = y;
}

}  // namespace

std::vector<GameObject*> Stack::Shown() const {
  std::vector<GameObject*> shown;
  for (const ObjectRef& item : items)
    if (GameObject* o = item.Get(); o && !o->Removing() && o->ActiveSelf() && MainRect(*o))
      shown.push_back(o);
  return shown;
}

float Stack::Height() const {
  const std::vector<GameObject*> shown = Shown();
  float total = 0;
  for (GameObject* o : shown) total += MainRect(*o)->size.y;
  return shown.empty() ? 0 : total + gap * static_cast<float>(shown.size() - 1);
}

void Stack::Update() {
  const float total = Height();
  float y = top;
  for (GameObject* o : Shown()) {
    const float h = MainRect(*o)->size.y;
    MoveTo(*o, y + h / 2);
    y += h + gap;
  }
  if (GameObject* bg = background.Get())
    if (auto* image = bg->Get<Image>()) {
      image->rect.size.y = total + 2 * padding;
      image->rect.offset.y = top - padding + image->rect.size.y / 2;
    }
}

}  // namespace sw
