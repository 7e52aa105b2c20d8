/*
 * Places the shown items in a column on every Update and sizes the background to match. Height and
 * Update both walk Shown and take their gaps from GapAbove, so the background and the items agree.
 * No layout is remembered between frames, so hiding an item closes the column at the next Update.
 */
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

// Moves every part the item has, so that its press area stays on its picture and text.
void MoveTo(GameObject& o, float y) {
  if (auto* b = o.Get<Button>()) b->rect.offset.y = y;
  if (auto* i = o.Get<Image>()) i->rect.offset.y = y;
  if (auto* t = o.Get<Text>()) t->rect.offset.y = y;
}

}  // namespace

std::vector<GameObject*> Stack::Shown() const {
  std::vector<GameObject*> shown;
  // Items without a rect are dropped here, which lets the callers use MainRect's result unchecked.
  for (const ObjectRef& item : items)
    if (GameObject* o = item.Get(); o && !o->Removing() && o->ActiveSelf() && MainRect(*o))
      shown.push_back(o);
  return shown;
}

float Stack::GapAbove(const GameObject& item) const {
  for (const ObjectRef& c : close)
    if (c.Get() == &item) return closeGap;
  return gap;
}

float Stack::Height() const {
  const std::vector<GameObject*> shown = Shown();
  float total = 0;
  for (std::size_t i = 0; i < shown.size(); ++i)
    total += MainRect(*shown[i])->size.y + (i > 0 ? GapAbove(*shown[i]) : 0);
  return total;
}

void Stack::Update() {
  const float total = Height();
  float y = top;
  bool first = true;
  for (GameObject* o : Shown()) {
    if (!first) y += GapAbove(*o);
    first = false;
    const float h = MainRect(*o)->size.y;
    // The offset is the item's centre: with top 0, gap 30 and heights 100 and 60, the centres are
    // 50 and 160.
    MoveTo(*o, y + h / 2);
    y += h;
  }
  if (GameObject* bg = background.Get())
    if (auto* image = bg->Get<Image>()) {
      // In that example the total is 190, so padding 70 makes it 330 high, centred at 95. The
      // width is left alone.
      image->rect.size.y = total + 2 * padding;
      image->rect.offset.y = top - padding + image->rect.size.y / 2;
    }
}

}  // namespace sw
