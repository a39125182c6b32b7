/*
 * Keeps a depth texture drawn from the sun's side and the matrix that leads from world space into
 * it. Fit comes first: it creates the texture when the size changes and places a square view
 * around the focus. Once it has returned true, Touches picks the casters, Begin and End enclose
 * their drawing, and lookup gives the matrix for reading the map. All of these use the axes,
 * centre and size that Fit last stored.
 */
#include "shadow_map.h"

#include <cmath>

#include "engine/log.h"

namespace window {

namespace {

// Depth kept along the sun's rays on either side of the focus: tall buildings behind it still
// cast into the square.
constexpr float kDepthReach = 160;

// A vector too short to have a direction becomes straight down, which avoids a division by zero.
engine::Vec3 Normalized(engine::Vec3 v) {
  float l = v.Length();
  return l > 1e-6f ? v * (1.0f / l) : engine::Vec3{0, -1, 0};
}

engine::Vec3 Cross(engine::Vec3 a, engine::Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(engine::Vec3 a, engine::Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

ShadowMap::~ShadowMap() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (depth_ != 0) glDeleteTextures(1, &depth_);
}

// Returns false when there is no map to draw. A refusal by the driver is remembered, so later
// calls fail at once, at any size, without trying or logging again. halfSize must be above zero,
// as it is divided by.
bool ShadowMap::Fit(int size, const engine::Vec3& focus, const engine::Vec3& sunDirection, float halfSize) {
  if (refused_ || size <= 0) return false;
  if (size != size_) {
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_ != 0) glDeleteTextures(1, &depth_);
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    // 16 bits are enough over this range and cheaper for a software renderer.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups outside the square repeat the depth at its edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparisons with linear filtering: each lookup is a 2 x 2 filtered test.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // There is no colour attachment, so colour drawing and reading are turned off for this
    // framebuffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      engine::Log::Note("window: no shadow map of " + std::to_string(size) + " texels; drawing without shadows");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      refused_ = true;
      return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    size_ = size;
  }
  engine::Vec3 f = Normalized(sunDirection);
  // Within about 8 degrees of vertical the sun is nearly parallel to the Y axis and the cross
  // product would shrink towards zero, so X takes over.
  engine::Vec3 up = std::fabs(f.y) < 0.99f ? engine::Vec3{0, 1, 0} : engine::Vec3{1, 0, 0};
  right_ = Normalized(Cross(up, f));
  up_ = Cross(f, right_);
  half_ = halfSize;
  // The focus moves in whole texels across the sun's view.
  float texelSize = 2 * halfSize / static_cast<float>(size_);
  // Without this rounding, shadow edges would shimmer as the focus moves. With halfSize 32 and
  // 1024 texels a texel is 0.0625 wide, so 10.1 becomes 161 texels, or 10.0625.
  float x = std::floor(Dot(focus, right_) / texelSize) * texelSize;
  float y = std::floor(Dot(focus, up_) / texelSize) * texelSize;
  float z = Dot(focus, f);
  centre_ = right_ * x + up_ * y + f * z;
  Mat4 m;
  // Scales the square to -1..1 across and kDepthReach either side of the centre to -1..1 in depth:
  // a point 80 further along the rays gets 0.5. Elements are stored column by column.
  const engine::Vec3 rows[3] = {right_ * (1 / halfSize), up_ * (1 / halfSize), f * (1 / kDepthReach)};
  for (int r = 0; r < 3; ++r) {
    m.m[0 * 4 + r] = rows[r].x;
    m.m[1 * 4 + r] = rows[r].y;
    m.m[2 * 4 + r] = rows[r].z;
    m.m[3 * 4 + r] = -Dot(rows[r], centre_);
  }
  lightViewProj_ = m;
  return true;
}

void ShadowMap::Begin() {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  // glClear obeys the depth mask, so a pass that left it off would keep last frame's depths.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

// Leaves the viewport at the map's size and the window's framebuffer bound; the caller sets its
// own before drawing the view.
void ShadowMap::End() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

// Moves -1..1 to the 0..1 of texture coordinates and stored depth, so a depth of 0.5 becomes 0.75.
Mat4 ShadowMap::lookup() const {
  Mat4 bias = Mat4::Translation({0.5f, 0.5f, 0.5f}) * Mat4::Scale({0.5f, 0.5f, 0.5f});
  return bias * lightViewProj_;
}

// Tests a sphere against the square as the sun sees it. Distance along the rays is ignored,
// because a caster far up the ray can still shade the square.
bool ShadowMap::Touches(const engine::Vec3& centre, float radius) const {
  engine::Vec3 d = centre - centre_;
  return std::fabs(Dot(d, right_)) < half_ + radius && std::fabs(Dot(d, up_)) < half_ + radius;
}

}  // namespace window
