#pragma once

#include <optional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Matrix.h"

namespace sw {

// A camera looking along +z, y up: nearer objects have lower z. The first camera created becomes
// the world's main camera; the renderer and the touch mapping both go through its projection.
class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 10;  // half the visible height in world units
  float fieldOfView = 60;       // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // The picture is drawn this far off, in world units (a shake): the touch mapping and
  // WorldToScreen leave it out, so the finger's aim never moves with it.
  Vec2 drawOffset;

  void Created() override;

  // The screen it draws on, in whole pixels; 0 while the window is minimised.
  int PixelWidth() const;
  int PixelHeight() const;

  // The projection in force: one that was set, else the one its size or field of view gives.
  Mat4 ProjectionMatrix() const;
  void SetProjectionMatrix(const Mat4& projection) { projection_ = projection; }
  void ResetProjectionMatrix() { projection_.reset(); }
  Mat4 ViewMatrix() const;
  // What the renderer draws through: the projection and view with the draw offset.
  Mat4 DrawMatrix() const;

  Vec2 WorldToScreen(Vec3 world) const;
  // Where a screen point meets the plane z = `planeZ` (for an orthographic camera any plane).
  Vec2 ScreenToWorld(Vec2 screen, float planeZ = 0) const;
  // Screen pixels per world unit at the depth of `world`.
  float PixelsPerUnit(Vec3 world) const;

 private:
  float Aspect() const;
  std::optional<Mat4> projection_;
  struct Inverted {
    Mat4 of, inverse;
    bool ok;  // `of` could be inverted
  };
  mutable std::optional<Inverted> inverse_;  // the last one worked out
};

}  // namespace sw
