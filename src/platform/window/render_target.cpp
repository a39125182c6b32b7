/*
 * Keeps an optional multisampled framebuffer for the 3D view. Begin, called before drawing each
 * frame, reuses or rebuilds it and makes it current; End copies the resolved colours to the
 * window. A refused sample count is remembered, and later frames draw straight into the window.
 */
#include "render_target.h"

#include "engine/log.h"

namespace window {

RenderTarget::~RenderTarget() { Release(); }

// Zeroing the names and size makes a second call harmless and has Begin rebuild. Needs the GL
// context current.
void RenderTarget::Release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (color_ != 0) glDeleteRenderbuffers(1, &color_);
  if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = samples_ = 0;
}

bool RenderTarget::Begin(int width, int height, int samples) {
  active_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // True only when no samples were asked for; an earlier refusal or an empty size gives false.
  if (samples <= 0 || refused_ || width <= 0 || height <= 0) return samples <= 0;
  if (framebuffer_ == 0 || width != width_ || height != height_ || samples != samples_) {
    Release();
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      engine::Log::Note("window: " + std::to_string(samples) + "x multisampling is not available; drawing without it");
      refused_ = true;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      Release();
      return false;
    }
    width_ = width, height_ = height, samples_ = samples;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  active_ = true;
  return true;
}

void RenderTarget::End() {
  if (!active_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Resolving needs equal rectangles. Only colour is copied, so the window's depth is untouched.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  active_ = false;
}

}  // namespace window
