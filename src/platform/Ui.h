#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Sprite.h"
#include "platform/UiLayout.h"

namespace sw {

class Text : public Component {
 public:
  Text() = default;
  Text(std::string words, UiRect where, float size = 48)
      : text(std::move(words)), rect(where), fontSize(size) {}

  std::string text;
  UiRect rect;
  float fontSize = 48;
  Color color;
  // Where the words sit across the rect, 0 at its left to 1 at its right; unset, where the
  // anchor is (a text hung from the right edge ends there).
  std::optional<float> align;
};

// A bar whose `value` runs from `minValue` to `maxValue`.
class Slider : public Component {
 public:
  Slider() = default;
  explicit Slider(UiRect where) : rect(where) {}

  float value = 1;
  float minValue = 0;
  float maxValue = 1;
  UiRect rect;
  Color fill{0.3f, 0.95f, 0.6f, 1};
  Color track{10 / 255.0f, 16 / 255.0f, 34 / 255.0f, 190 / 255.0f};  // behind the fill
  Color outline{200 / 255.0f, 230 / 255.0f, 1, 160 / 255.0f};
};

// A picture in screen space: icons, panel backgrounds, markers.
class Image : public Component {
 public:
  Image() = default;
  Image(Sprite picture, UiRect where) : sprite(std::move(picture)), rect(where) {}

  Sprite sprite;
  UiRect rect;
  Color color;
  // Above 0 the picture is a nine-slice: its outer thirds are the corners and rims, drawn this
  // many reference pixels wide whatever the rect's size, so nothing squashes.
  float slice = 0;
  // Shown instead while the button on the same object is held down.
  Sprite pressedSprite;
};

// A screen-space button. A press that begins on it is the button's, not the world's; releasing
// inside it clicks, which calls the operation it is bound to. Later buttons lie on top.
class Button : public Component {
 public:
  Button() = default;
  Button(UiRect where, std::function<void()> click) : rect(where), onClick(std::move(click)) {}

  UiRect rect;
  std::function<void()> onClick;
  bool interactable = true;
  std::uint64_t clickedFrame = 0;  // the frame of the last click, for its feedback; 0 for none

  void Click() {
    if (interactable && onClick) onClick();
  }
};

// The button the keys and pads act on, and how it is shown: `sprite` over everything, around the
// button's rect grown by `margin` reference pixels on every side (a nine-slice when `slice` is
// above 0), shrinking and popping with the button. No button, nothing drawn.
struct FocusFrame {
  Ref<Button> button;
  Sprite sprite;
  float slice = 0;
  float margin = 0;
  Color color;
};

// Binds a button to a public operation of a component: the press does nothing once the component's
// object is gone.
template <class T>
std::function<void()> Bind(Ref<T> target, void (T::*operation)()) {
  return [target, operation] {
    if (T* t = target.Get()) (t->*operation)();
  };
}

}  // namespace sw
