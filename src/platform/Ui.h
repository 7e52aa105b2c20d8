#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace sw {

// Where a control sits on the screen: an anchor point as a fraction of the screen (0,0 top left,
// 1,1 bottom right), an offset and a size in reference pixels of a 1080-pixel-wide screen.
struct UiRect {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset;
  Vec2 size{200, 60};
};

class Text : public Component {
 public:
  Text() = default;
  Text(std::string text, UiRect rect, float fontSize = 48)
      : text(std::move(text)), rect(rect), fontSize(fontSize) {}

  std::string text;
  UiRect rect;
  float fontSize = 48;
  Color color;
};

// A bar whose `value` runs from `minValue` to `maxValue`.
class Slider : public Component {
 public:
  Slider() = default;
  explicit Slider(UiRect rect) : rect(rect) {}

  float value = 1;
  float minValue = 0;
  float maxValue = 1;
  UiRect rect;
  Color fill{0.3f, 0.95f, 0.6f, 1};
};

}  // namespace sw
