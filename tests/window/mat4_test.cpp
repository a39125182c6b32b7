// The drawing matrices: the camera's view of the scene's left-handed space, and inverses.
#include <gtest/gtest.h>

#include "window/mat4.h"

namespace {

using engine::Quat;
using engine::Vec3;
using window::Mat4;

Vec3 Project(const Mat4& m, Vec3 p) {
  float w = m.m[3] * p.x + m.m[7] * p.y + m.m[11] * p.z + m.m[15];
  Vec3 c = m.TransformPoint(p);
  return c * (1.0f / w);
}

TEST(Mat4Test, TheCameraSeesAlongItsForwardWithRightOnTheRightAndUpOnTop) {
  // A camera at (0, 2, -10) turned 90 degrees to the right looks along +x.
  Mat4 camera = Mat4::Translation({0, 2, -10}) * Mat4::Rotation(Quat::FromEuler({0, 90, 0}));
  Mat4 viewProj = Mat4::Perspective(60, 16.0f / 9, 0.3f, 100) * camera.Inverse();
  struct Case {
    Vec3 point;
    float x, y;  // expected sign of the screen position; 0: the middle
  } cases[] = {
      {{20, 2, -10}, 0, 0},   // straight ahead
      {{20, 2, -15}, 1, 0},   // to the camera's right (-z when facing +x)
      {{20, 2, -5}, -1, 0},   // to its left
      {{20, 6, -10}, 0, 1},   // above
  };
  for (const Case& c : cases) {
    Vec3 ndc = Project(viewProj, c.point);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
    for (auto [got, sign] : {std::pair{ndc.x, c.x}, std::pair{ndc.y, c.y}}) {
      if (sign == 0) EXPECT_NEAR(got, 0, 1e-4);
      else EXPECT_GT(got * sign, 0.05f);
    }
  }
  // Behind the camera is outside the depth range.
  Vec3 behind = Project(viewProj, {-20, 2, -10});
  EXPECT_TRUE(behind.z < -1 || behind.z > 1);
}

TEST(Mat4Test, InverseAndNormalMatrixUndoScaleAndRotation) {
  Mat4 m = Mat4::Translation({3, -1, 7}) * Mat4::Rotation(Quat::FromEuler({30, 45, 10})) * Mat4::Scale({2, 0.5f, 4});
  Mat4 i = m * m.Inverse();
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(i.m[k], k % 5 == 0 ? 1 : 0, 1e-5) << k;
  // A normal of a face scaled flat stays perpendicular to the face.
  Mat4 flat = Mat4::Scale({1, 0.1f, 1});
  float n[9];
  flat.NormalMatrix(n);
  Vec3 up{n[3], n[4], n[5]};  // the image of (0, 1, 0)
  EXPECT_NEAR(up.x, 0, 1e-6);
  EXPECT_NEAR(up.z, 0, 1e-6);
  EXPECT_GT(up.y, 1);
  // A singular matrix has the identity as its inverse rather than infinities.
  Mat4 zero = Mat4::Scale({0, 0, 0});
  EXPECT_EQ(zero.Inverse().m[0], 1);
}

}  // namespace
