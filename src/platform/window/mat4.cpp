/*
 * Builds and combines the matrices used for drawing. Element (row, column) lies at m[column * 4 +
 * row], and points are column vectors, so in a product the right-hand matrix acts first:
 * Translation * Rotation * Scale scales, then turns, then moves. Each builder starts from the
 * identity that a new Mat4 holds and writes only the elements that differ.
 */
#include "mat4.h"

#include <cmath>

namespace window {

Mat4 Mat4::Translation(const engine::Vec3& t) {
  Mat4 r;
  r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
  return r;
}

Mat4 Mat4::Scale(const engine::Vec3& s) {
  Mat4 r;
  r.m[0] = s.x, r.m[5] = s.y, r.m[10] = s.z;
  return r;
}

// Expects a unit quaternion; another length would bring scaling in. A quarter turn about y, (0,
// 0.7071, 0, 0.7071), gives m[0] = 0, m[2] = -1 and m[8] = 1, so forward (+z) turns to the right
// (+x).
Mat4 Mat4::Rotation(const engine::Quat& q) {
  float x = q.x, y = q.y, z = q.z, w = q.w;
  Mat4 r;
  r.m[0] = 1 - 2 * (y * y + z * z);
  r.m[1] = 2 * (x * y + z * w);
  r.m[2] = 2 * (x * z - y * w);
  r.m[4] = 2 * (x * y - z * w);
  r.m[5] = 1 - 2 * (x * x + z * z);
  r.m[6] = 2 * (y * z + x * w);
  r.m[8] = 2 * (x * z + y * w);
  r.m[9] = 2 * (y * z - x * w);
  r.m[10] = 1 - 2 * (x * x + y * y);
  return r;
}

// The aspect must not be zero, and `n` and `f` must differ, as both are divided by. Dividing by
// 360 halves the angle while converting it to radians: 90 degrees gives t = 1.
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
  Mat4 r;
  r.m[0] = t / aspect;
  r.m[5] = t;
  // View space looks along +z; clip space wants the camera looking along -z, so z is negated here.
  r.m[10] = (f + n) / (f - n);
  // Clip w becomes the view depth. With n = 1 and f = 3, m[10] is 2 and m[14] is -3: depth 1 gives
  // -1 / 1 = -1 and depth 3 gives 3 / 3 = 1, the ends of OpenGL's depth range.
  r.m[11] = 1;
  r.m[14] = -2 * f * n / (f - n);
  r.m[15] = 0;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

// Leaves out the bottom row and does not divide by w, so the result is right for moves, turns and
// scales but not for a projection.
engine::Vec3 Mat4::TransformPoint(const engine::Vec3& p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Computes the adjugate, the transposed cofactors, and divides it by the determinant.
Mat4 Mat4::Inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // The first row of the adjugate times the first column of the matrix, which reuses cofactors
  // already at hand.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // The limit is absolute, so a very small scale counts as singular too: 0.00005 on all axes has a
  // determinant of about 1.25e-13 and yields the identity.
  if (std::fabs(det) < 1e-12f) return Mat4();
  Mat4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

void Mat4::NormalMatrix(float out[9]) const {
  // Inverse transpose of the 3x3: the cofactor matrix divided by the determinant.
  float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  // A singular matrix keeps its undivided cofactors. For a scale of (1, 0, 1) only the y element
  // remains, at 1, so a flattened shape still gets normals along y.
  if (std::fabs(det) < 1e-12f) det = 1;
  // Cofactors of row r col k go to (row r, col k) of the inverse transpose; stored column-major.
  float cof[9] = {A, B, C, D, E, F, G, H, I};  // rows of the cofactor matrix
  // The results are not of unit length in general: a scale of (2, 1, 1) gives 0.5, 1, 1 on the
  // diagonal.
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) out[k * 3 + r] = cof[r * 3 + k] / det;
}

}  // namespace window
