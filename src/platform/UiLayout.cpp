/*
 * Turns rects in reference pixels into boxes on the screen. One scale, the smaller of the two axis
 * ratios, serves both axes, so shapes keep their proportions; insets first shrink the space, then
 * shift the box.
 */
#include "platform/UiLayout.h"

#include <algorithm>

namespace sw {

float UiScale(Vec2 screen) {
  return std::max(std::min(screen.x / kUiReferenceWidth, screen.y / kUiReferenceHeight), 1e-3f);
}

ScreenBox Place(const UiRect& r, Vec2 screen) {
  const float s = UiScale(screen);
  const float px = r.anchor.x * screen.x + r.offset.x * s;
  const float py = r.anchor.y * screen.y + r.offset.y * s;
  const float w = r.size.x * s, h = r.size.y * s;
  // The anchor is also the box's own pivot: at 1 its far edge meets the point, at 0.5 its middle.
  return {px - r.anchor.x * w, py - r.anchor.y * h, w, h};
}

Vec2 UiArea::Size() const {
  return {std::max(screen.x - insets.left - insets.right, 1.0f),
          std::max(screen.y - insets.top - insets.bottom, 1.0f)};
}

float UiScale(const UiArea& area) {
  return area.insets.None() ? UiScale(area.screen) : UiScale(area.Size());
}

ScreenBox Place(const UiRect& r, const UiArea& area) {
  if (area.insets.None()) return Place(r, area.screen);
  ScreenBox box = Place(r, area.Size());
  box.x += area.insets.left;
  box.y += area.insets.top;
  return box;
}

}  // namespace sw
