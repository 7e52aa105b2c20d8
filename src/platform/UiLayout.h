#pragma once

#include "platform/Math.h"

// Where UI controls sit: rects anchored to the screen's safe area, and the pixels they cover.
namespace sw {

// Where a control sits on the screen: an anchor point as a fraction of the screen (0,0 top left,
// 1,1 bottom right), an offset and a size in reference pixels of a 1080-pixel-wide screen. The
// anchor is also the control's pivot: a control anchored at the top right hangs from there.
struct UiRect {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset;
  Vec2 size{200, 60};
  int layer = 0;  // higher layers draw and take presses above lower ones
};

// A control's rectangle in screen pixels.
struct ScreenBox {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 Centre() const { return {x + w / 2, y + h / 2}; }
};

// Rects are laid out for a 1080 x 1920 portrait screen and scaled by the tighter of the two
// sides, so they fit a tall phone, a tablet and a landscape window alike.
inline constexpr float kUiReferenceWidth = 1080;
inline constexpr float kUiReferenceHeight = 1920;
float UiScale(Vec2 screen);
ScreenBox Place(const UiRect& rect, Vec2 screen);

// The screen's edges that the HUD and the panels keep clear of, in pixels: a phone's notch or
// camera hole, its rounded corners, the bar a finger swipes home from. The field and the stars
// still show under them.
struct Insets {
  float top = 0, right = 0, bottom = 0, left = 0;
  bool None() const { return top == 0 && right == 0 && bottom == 0 && left == 0; }
  bool operator==(const Insets&) const = default;
};

// Where the UI is laid out: the screen less its insets. Rects anchor to that safe area and scale
// with its tighter side; without insets it is the whole screen, placed exactly as above.
struct UiArea {
  Vec2 screen;
  Insets insets;
  // The safe area's size, at least a pixel each way.
  Vec2 Size() const;
};
float UiScale(const UiArea& area);
ScreenBox Place(const UiRect& rect, const UiArea& area);

}  // namespace sw
