/*
 * Maps between world positions and screen pixels and builds the matrices the picture is drawn
 * through. Projection times view is the shared path: WorldToScreen applies it, ScreenToWorld
 * applies its inverse, and DrawMatrix puts the shake offset between the two. The screen size is
 * read from the world at each call, so a resized window needs no notice here.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/WorldLinks.h"

namespace sw {
namespace {

// A zero-sized (minimised) screen maps as one pixel rather than dividing by zero.
Vec2 SafeScreen(const World& world) {
  const Vec2 s = links::ScreenSize(world);
  return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

Vec3 Project(const Mat4& m, Vec3 p) {
  const Vec4 c = m * Vec4{p.x, p.y, p.z, 1};
  const float w = std::abs(c.w) > 1e-12f ? c.w : 1e-12f;
  return {c.x / w, c.y / w, c.z / w};
}

}  // namespace

void Camera::Created() {
  if (!links::MainCamera(GetWorld())) links::SetMainCamera(GetWorld(), MakeRef(*this));
}

int Camera::PixelWidth() const {
  return static_cast<int>(links::ScreenSize(GetWorld()).x);
}
int Camera::PixelHeight() const {
  return static_cast<int>(links::ScreenSize(GetWorld()).y);
}

float Camera::Aspect() const {
  const Vec2 s = SafeScreen(GetWorld());
  return s.x / s.y;
}

Mat4 Camera::ProjectionMatrix() const {
  if (projection_) return *projection_;
  return orthographic ? Mat4::Orthographic(orthographicSize, Aspect(), nearClipPlane, farClipPlane)
                      : Mat4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
}

// Only the position counts: a turned transform doesn't turn the view.
Mat4 Camera::ViewMatrix() const {
  const Vec3 eye = GetTransform().Position();
  return Mat4::Translation({-eye.x, -eye.y, -eye.z});
}

Mat4 Camera::DrawMatrix() const {
  return ProjectionMatrix() * Mat4::Translation({-drawOffset.x, -drawOffset.y, 0}) * ViewMatrix();
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
  const Vec2 size = SafeScreen(GetWorld());
  const Vec3 ndc = Project(ProjectionMatrix() * ViewMatrix(), world);
  // Clip y points up and screen y down, hence the flip: on an 800 by 600 screen (0, 1) lands at
  // (400, 0).
  return {(ndc.x + 1) * 0.5f * size.x, (1 - ndc.y) * 0.5f * size.y};
}

Vec2 Camera::ScreenToWorld(Vec2 screen, float planeZ) const {
  const Vec2 size = SafeScreen(GetWorld());
  const float nx = screen.x / size.x * 2 - 1;
  const float ny = 1 - screen.y / size.y * 2;
  // The inverse is what costs; a steady camera asks for the same one every frame.
  const Mat4 toClip = ProjectionMatrix() * ViewMatrix();
  // Compared by value, so a moved camera, new projection or changed aspect gets a fresh inverse
  // without anyone clearing the old one; a failure is kept too.
  if (!inverse_ || inverse_->of != toClip) {
    Inverted fresh{toClip, {}, false};
    fresh.ok = toClip.Inverse(fresh.inverse);
    inverse_ = fresh;
  }
  if (!inverse_->ok) return {};
  const Mat4& inverse = inverse_->inverse;
  // The ray through the point, from the near to the far plane, met with the plane.
  const Vec3 a = Project(inverse, {nx, ny, -1});
  const Vec3 b = Project(inverse, {nx, ny, 1});
  const float dz = b.z - a.z;
  // With the ray from z 0 to 10 and a plane at 5, t is 0.5. A ray running along the plane has no
  // single crossing, and t 0 takes its near end.
  const float t = std::abs(dz) > 1e-9f ? (planeZ - a.z) / dz : 0;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Measures one unit upward on screen: an orthographicSize of 10 shows 20 units, so 1080 pixels
// give 54.
float Camera::PixelsPerUnit(Vec3 world) const {
  const Vec2 a = WorldToScreen(world);
  const Vec2 b = WorldToScreen({world.x, world.y + 1, world.z});
  return std::abs(a.y - b.y);
}

}  // namespace sw
