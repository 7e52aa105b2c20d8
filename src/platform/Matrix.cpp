/*
 * Builds the column-vector transforms and camera projections declared for Mat4, and multiplies and
 * inverts them. Entries are reached through At(row, column), so the storage order stays hidden
 * here. In a product the right-hand matrix acts on the point first, so translation * scale scales
 * before it moves.
 */
#include "platform/Matrix.h"

#include <cmath>

#include "platform/Trig.h"

namespace sw {

Mat4 Mat4::Identity() {
  Mat4 r;
  for (int i = 0; i < 4; ++i) r.At(i, i) = 1;
  return r;
}

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r = Identity();
  r.At(0, 3) = t.x;
  r.At(1, 3) = t.y;
  r.At(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.At(0, 0) = s.x;
  r.At(1, 1) = s.y;
  r.At(2, 2) = s.z;
  r.At(3, 3) = 1;
  return r;
}

Mat4 Mat4::Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane) {
  Mat4 r;
  r.At(0, 0) = 1 / (halfHeight * aspect);
  r.At(1, 1) = 1 / halfHeight;
  // Depth maps linearly from nearPlane at -1 to farPlane at 1: with 1 and 11 the row is 0.2 * z -
  // 1.2. Equal planes would divide by zero.
  r.At(2, 2) = 2 / (farPlane - nearPlane);
  r.At(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  r.At(3, 3) = 1;
  return r;
}

Mat4 Mat4::Perspective(float verticalDegrees, float aspect, float nearPlane, float farPlane) {
  const float f = 1 / Tan(verticalDegrees * 0.5f * kDegToRad);
  Mat4 r;
  r.At(0, 0) = f / aspect;
  r.At(1, 1) = f;
  // After the divide by w, nearPlane lands on -1 and farPlane on 1: with 1 and 3, z = 3 gives (2 *
  // 3 - 3) / 3 = 1.
  r.At(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
  r.At(2, 3) = -2 * farPlane * nearPlane / (farPlane - nearPlane);
  r.At(3, 2) = 1;  // depth in front of the eye becomes w
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += At(row, k) * o.At(k, col);
      r.At(row, col) = sum;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4] = {};
  for (int row = 0; row < 4; ++row)
    for (int k = 0; k < 4; ++k) out[row] += At(row, k) * in[k];
  return {out[0], out[1], out[2], out[3]};
}

bool Mat4::Inverse(Mat4& out) const {
  // Gauss-Jordan with partial pivoting on [this | identity].
  float a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = At(r, c);
      a[r][c + 4] = r == c ? 1.0f : 0.0f;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
    // No usable pivot means the matrix is singular to working precision; out has not been touched
    // yet.
    if (std::abs(a[pivot][col]) < 1e-12f) return false;
    if (pivot != col)
      for (int c = 0; c < 8; ++c) std::swap(a[col][c], a[pivot][c]);
    const float inv = 1 / a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const float k = a[r][col];
      for (int c = 0; c < 8; ++c) a[r][c] -= k * a[col][c];
    }
  }
  // The left half is now the identity and the right half the inverse. Working in a copy lets out
  // be this same matrix.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.At(r, c) = a[r][c + 4];
  return true;
}

}  // namespace sw
