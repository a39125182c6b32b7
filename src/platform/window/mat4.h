#pragma once
// 4x4 matrices for drawing, column-major as OpenGL reads them.
#include "engine/math.h"

namespace window {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 Translation(const engine::Vec3& t);
  static Mat4 Scale(const engine::Vec3& s);
  static Mat4 Rotation(const engine::Quat& q);
  // Maps the scene's left-handed view space (x right, y up, z forward) to clip space; fovY in degrees.
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
  Mat4 operator*(const Mat4& o) const;
  engine::Vec3 TransformPoint(const engine::Vec3& p) const;
  // The general inverse; the identity for a singular matrix.
  Mat4 Inverse() const;
  // The inverse transpose of the upper 3x3, for normals, as 9 column-major floats.
  void NormalMatrix(float out[9]) const;
};

}  // namespace window
