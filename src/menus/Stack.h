#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

class GameObject;

// Lays its items out one under another from `top` down, `gap` reference pixels apart, skipping
// items that are gone or hidden, and fits `background` around them. A panel whose button is
// taken away closes up from the bottom instead of showing a hole.
class Stack : public Component {
 public:
  std::vector<ObjectRef> items;
  float top = 0;  // the first item's upper edge
  float gap = 30;
  ObjectRef background;  // its Image is resized to the items plus `padding` all round
  float padding = 70;
  // Items that follow the one above them `closeGap` apart: the lines of one block.
  std::vector<ObjectRef> close;
  float closeGap = 2;

  void Update() override;
  // The shown items' heights and the gaps between them.
  float Height() const;

 private:
  std::vector<GameObject*> Shown() const;
  float GapAbove(const GameObject& item) const;
};

}  // namespace sw
