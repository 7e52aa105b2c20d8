#pragma once

#include <array>

#include "platform/Math.h"

namespace sw {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// A 4 x 4 matrix acting on column vectors (clip = m * position), stored column by column.
struct Mat4 {
  std::array<float, 16> m{};

  static Mat4 Identity();
  static Mat4 Translation(Vec3 t);
  static Mat4 Scale(Vec3 s);
  // Looking along +z from the origin, y up: the view maps world z to depth in front.
  static Mat4 Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane);
  static Mat4 Perspective(float verticalDegrees, float aspect, float nearPlane, float farPlane);

  float& At(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
  float At(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }

  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  bool operator==(const Mat4&) const = default;

  // Nothing when the matrix cannot be inverted.
  bool Inverse(Mat4& out) const;
};

}  // namespace sw
