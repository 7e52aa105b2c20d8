#pragma once

// The look of the words the game writes over the field: the callout of a taken bonus, an item's
// name the first time it is seen, the first flight's hint. One ink and one size, so that they
// read as one voice; the callout's own copy is held to it by a test.

#include "platform/Math.h"
#include "platform/Ui.h"

namespace sw::lettering {

// Warm white: reads over the dark field and the blue shots alike.
inline constexpr Color kInk{1, 0.93f, 0.6f, 1};
inline constexpr float kFontSize = 44;
// The last part of a word's life it fades.
inline constexpr float kFadeShare = 0.45f;

// The alpha of a word `life` of the way (0 to 1) through its time.
constexpr float Fade(float life) {
  const float a = (1 - life) / kFadeShare;
  return a < 0 ? 0 : a > 1 ? 1 : a;
}

// A box of `box` reference pixels for words whose line is centred on the screen point `at`
// across `align` of its width: 0 the words start there, 1 they end there, 0.5 they are centred.
// The rect is laid out in `area` (the screen less its insets), yet its words stay on `at`.
inline UiRect WordsAt(Vec2 at, const UiArea& area, float align, Vec2 box) {
  const float scale = UiScale(area);
  const Vec2 size = area.insets.None() ? area.screen : area.Size();
  const Vec2 from{at.x - area.insets.left, at.y - area.insets.top};
  return UiRect{.anchor = {align, 0},
                .offset = {(from.x - align * size.x) / scale, from.y / scale - box.y / 2},
                .size = box};
}

}  // namespace sw::lettering
