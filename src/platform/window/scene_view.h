#pragma once
// The 3D view: every active mesh renderer of the loaded scenes as the active camera sees it,
// lit by the scene's sun, its lamps and the ambient colour, under a sky from the sky material.
// Glowing zones and playing particle effects (rain streaks, sparks) are drawn unlit and
// translucent after everything solid.
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "gl_program.h"
#include "mat4.h"

namespace window {

class SceneView {
 public:
  SceneView() = default;
  SceneView(const SceneView&) = delete;
  SceneView& operator=(const SceneView&) = delete;
  ~SceneView();

  // Builds the shaders and shapes; an error text, or empty.
  std::string Init();
  // Draws into the current framebuffer of `width` x `height` pixels.
  void Draw(engine::EngineWorld& world, int width, int height);
  // Objects drawn in the last frame.
  size_t drawnCount() const { return drawn_; }

 private:
  struct Item {
    engine::MeshShape shape;
    bool glow;
    Mat4 model;
    engine::Color color;
    float depth;
    bool ground;
  };
  struct Lamp {
    engine::Vec3 position, direction;
    engine::Color color;
    float range, cosCutoff;  // cosCutoff < -1: a point light
    float distance;
  };
  struct Collected {
    std::vector<Item> solid, translucent;
    std::vector<Lamp> lamps;
    const engine::Light* sun = nullptr;
    engine::Vec3 sunDirection{0.3f, -1, 0.4f};
    const engine::Camera* camera = nullptr;  // the one on screen (engine::Camera::Rendering)
    Mat4 cameraWorld;
    float time = 0;  // unscaled seconds, for the motion of particles
  };
  void Collect(engine::GameObject& o, const Mat4& parent, Collected& into);
  // The particles of a playing effect, as small glowing boxes placed from the time alone.
  static void CollectParticles(const engine::ParticleSystem& p, const Mat4& world, Collected& into);
  void DrawItems(const GlProgram& lit, const std::vector<Item>& items, bool glowPass);

  GlProgram sunLit_, lampLit_, sky_;
  GLuint vao_ = 0, vbo_ = 0, skyVao_ = 0, skyVbo_ = 0;
  struct Range {
    GLint first = 0;
    GLsizei count = 0;
  };
  Range ranges_[5];
  size_t drawn_ = 0;
  engine::Vec3 cameraPosition_;
};

}  // namespace window
