#include "platform/Camera.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw {
namespace {

// A zero-sized (minimised) screen must not divide by zero.
Vec2 SafeScreen(const World& world) {
  const Vec2 s = world.ScreenSize();
  return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

}  // namespace

void Camera::Created() {
  if (!GetWorld().MainCamera()) GetWorld().SetMainCamera(MakeRef(*this));
}

float Camera::PixelSize() const {
  return 2 * orthographicSize / SafeScreen(GetWorld()).y;
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
  const Vec2 size = SafeScreen(GetWorld());
  const float unit = PixelSize();
  const Vec3 eye = GetTransform().Position();
  return {eye.x + (screen.x - size.x * 0.5f) * unit, eye.y + (size.y * 0.5f - screen.y) * unit};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
  const Vec2 size = SafeScreen(GetWorld());
  const float unit = PixelSize();
  const Vec3 eye = GetTransform().Position();
  return {size.x * 0.5f + (world.x - eye.x) / unit, size.y * 0.5f - (world.y - eye.y) / unit};
}

}  // namespace sw
