#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace sw {

// An orthographic camera looking down -z. The first camera created becomes the world's main
// camera, through which screen points become world points.
class Camera : public Component {
 public:
  float orthographicSize = 10;  // half the visible height in world units
  float fieldOfView = 60;       // kept for screen-fitting maths; the projection is orthographic

  void Created() override;

  Vec2 ScreenToWorld(Vec2 screen) const;
  Vec2 WorldToScreen(Vec2 world) const;
  // World units per screen pixel.
  float PixelSize() const;
};

}  // namespace sw
