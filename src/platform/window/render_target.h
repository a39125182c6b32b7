#pragma once
// Where the 3D view is drawn: straight into the window's framebuffer, or, with multisampling,
// into a multisampled framebuffer of the window's size that is then resolved into the window's
// (the window's own framebuffer stays single-sampled, so a screenshot reads what is shown).
#include <epoxy/gl.h>

namespace window {

class RenderTarget {
 public:
  RenderTarget() = default;
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  ~RenderTarget();

  // Makes the target for this frame current: `samples` 0 draws into the window itself. False
  // (drawing into the window) when the driver refuses the samples asked for.
  bool Begin(int width, int height, int samples);
  // Resolves into the window's framebuffer and makes that current.
  void End();

 private:
  void Release();
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0;
  bool active_ = false;
  bool refused_ = false;
};

}  // namespace window
