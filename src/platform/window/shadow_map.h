#pragma once
// The sun's shadow map: the depth of what the sun sees over a square around the camera's view,
// kept on whole texels as the camera moves so that shadow edges do not crawl.
#include <epoxy/gl.h>

#include "engine/math.h"
#include "mat4.h"

namespace window {

class ShadowMap {
 public:
  ShadowMap() = default;
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;
  ~ShadowMap();

  // Fits the square of `halfSize` metres round `focus` (on the ground ahead of the camera) for
  // a sun shining along `sunDirection`. False when the driver cannot make a map of `size` texels.
  bool Fit(int size, const engine::Vec3& focus, const engine::Vec3& sunDirection, float halfSize);
  // Binds the fitted map, cleared, for drawing depth into it; End binds the window's again.
  void Begin();
  void End();

  const Mat4& lightViewProj() const { return lightViewProj_; }
  // From world space to the map's texture coordinates and depth, all 0 to 1.
  Mat4 lookup() const;
  GLuint texture() const { return depth_; }
  float texel() const { return size_ > 0 ? 1.0f / static_cast<float>(size_) : 0.0f; }
  // Whether a sphere can cast a shadow into the square.
  bool Touches(const engine::Vec3& centre, float radius) const;

 private:
  GLuint framebuffer_ = 0, depth_ = 0;
  int size_ = 0;
  bool refused_ = false;
  Mat4 lightViewProj_;
  engine::Vec3 right_, up_, centre_;
  float half_ = 1;
};

}  // namespace window
