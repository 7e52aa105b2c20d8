#pragma once

#include <cmath>

#include "platform/Trig.h"

namespace sw {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
  constexpr bool operator==(const Vec2&) const = default;
};

constexpr float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
inline float Length(Vec2 v) {
  return std::sqrt(Dot(v, v));
}

// Rotates v counter-clockwise by the angle whose cosine and sine are given.
constexpr Vec2 Rotate(Vec2 v, float c, float s) {
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
inline Vec2 RotateDegrees(Vec2 v, float degrees) {
  const float r = degrees * kDegToRad;
  float s = 0, c = 0;
  SinCos(r, s, c);
  return Rotate(v, c, s);
}

// The angle in degrees (0 along +x, counter-clockwise) of the line from `from` to `to`.
inline float HeadingDegrees(Vec2 from, Vec2 to) {
  return Atan2(to.y - from.y, to.x - from.x) * kRadToDeg;
}

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
};

constexpr float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

// A tint colour. Alpha may exceed 1: the renderer draws that as a white glow (the hit flash).
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace sw
