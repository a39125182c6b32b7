#pragma once
// The 3D view: every active mesh renderer of the loaded scenes as the rendering camera sees it
// (its mesh, or its simple shape), lit per pixel by the scene's sun (with a shadow map at the
// higher quality levels), its lamps and the ambient light, fogged by distance and drawn under a
// sky from the sky material, with words on objects and the playing particle effects.
//
// Each frame: the scene is gathered into batches of one mesh part and one way of shading; the
// sun's shadow map is drawn; then the solid batches (instanced, nearest first, the ground last),
// painted marks on the ground, the sky where nothing covers it, and what is see-through, farthest
// first. With multisampling the view is drawn off screen and resolved into the window.
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "gl_program.h"
#include "lamps.h"
#include "look_table.h"
#include "mat4.h"
#include "mesh_cache.h"
#include "render_quality.h"
#include "render_target.h"
#include "shaders.h"
#include "shadow_map.h"
#include "texture_cache.h"
#include "world_text.h"

struct ImFont;

namespace window {

class SceneView {
 public:
  SceneView() = default;
  SceneView(const SceneView&) = delete;
  SceneView& operator=(const SceneView&) = delete;
  ~SceneView();

  // Builds the shaders and shapes; an error text, or empty. Meshes and textures are read from the
  // world's asset folder as renderers first name them.
  std::string Init();
  // Draws into the window's framebuffer of `width` x `height` pixels, at the world's quality
  // level; `font` (the interface's, its atlas uploaded) writes the words on objects.
  void Draw(engine::EngineWorld& world, int width, int height, ImFont* font);

  // What the last frame drew.
  struct Stats {
    size_t items = 0;       // mesh parts and particles drawn
    size_t drawCalls = 0;   // of the view, the shadow map's included
    size_t shadowCasters = 0;
    size_t triangles = 0;   // of the view and the shadow map
  };
  const Stats& stats() const { return stats_; }

 private:
  // One way of drawing a mesh part: what the instances of a batch share.
  struct Key {
    const GpuMesh* mesh = nullptr;
    GLsizei first = 0, count = 0;
    GLuint texture = 0;
    float tile = 0;
    bool wallsOnly = false;
    bool mirrored = false;  // a model matrix that turns the faces inside out
    bool operator==(const Key& o) const {
      return mesh == o.mesh && first == o.first && texture == o.texture && tile == o.tile && wallsOnly == o.wallsOnly &&
             mirrored == o.mirrored;
    }
  };
  // What the instances of a draw cover, for the lamps that may reach them.
  struct Bounds {
    engine::Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    void Add(const engine::Vec3& centre, float radius);
  };
  struct Batch {
    Key key;
    std::vector<Instance> instances;
    float nearest = 1e30f;
    Bounds bounds;
  };
  struct Translucent {
    Key key;
    std::vector<Instance> instances;
    float depth = 0;
    bool decal = false;
    size_t textFirst = 0, textCount = 0;  // words: a range of the text vertices instead
    Bounds bounds;
  };
  struct Renderer {
    const engine::MeshRenderer* renderer;
    Mat4 world;
  };
  struct Words {
    const engine::Text* text;
    Mat4 world;
    engine::Vec3 box, centre;
  };
  struct Gathered {
    std::vector<Renderer> renderers;
    std::vector<Words> words;
    std::vector<std::pair<const engine::ParticleSystem*, Mat4>> particles;
    std::vector<Lamp> lamps;
    const engine::Camera* camera = nullptr;  // the one on screen (engine::Camera::Rendering)
    const engine::Light* sun = nullptr;
    engine::Vec3 sunDirection{0.3f, -1, 0.4f};
  };
  void Gather(engine::GameObject& o, const Mat4& parent, Gathered& into);
  void AddRenderer(engine::EngineWorld& world, const Renderer& r);
  void AddParticles(const engine::ParticleSystem& p, const Mat4& world, float time);
  void DrawBatch(const GlProgram& program, const Key& key, const std::vector<Instance>& instances);
  void BindInstances(const std::vector<Instance>& instances);
  // The lit program of that kind for this frame's shadows, with the lamps if `lit` reaches any
  // lamp's range, built on first use, in use and with this frame's light, fog and camera set.
  const GlProgram& UseLit(SurfaceKind kind, const Bounds* lit);
  bool Visible(const engine::Vec3& centre, float radius) const;

  std::unique_ptr<MeshCache> meshes_;
  std::unique_ptr<TextureCache> textures_;
  std::filesystem::path assetFolder_;
  LookTable look_;
  RenderTarget target_;
  ShadowMap shadow_;
  // The lit programs (LitOptions::Index), and the frame whose settings each was last given.
  GlProgram lit_[kLitVariants];
  uint64_t litFrame_[kLitVariants] = {};
  uint64_t frame_ = 0;
  struct Lighting {
    Mat4 viewProj, shadowLookup;
    engine::Vec3 sunDirection;
    engine::Color sunColor, skyAmbient, groundAmbient, fog, sky, horizon;
    float fogDensity = 0, time = 0;
    int lamps = 0;
    float lampPos[8 * 4] = {}, lampColor[8 * 4] = {}, lampDir[8 * 3] = {};
  } lighting_;
  GlProgram depth_, sky_, text_;
  GLuint instanceBuffer_ = 0, skyVao_ = 0, skyVbo_ = 0, textVao_ = 0, textVbo_ = 0;
  GLuint repeatSampler_ = 0, clampSampler_ = 0;
  size_t instanceCapacity_ = 0, textCapacity_ = 0;

  // This frame's.
  std::vector<Batch> solid_;
  std::vector<Translucent> translucent_;
  std::vector<WorldText::Vertex> textVertices_;
  std::vector<Batch> casters_;
  RenderQuality quality_;
  engine::Vec3 cameraPosition_;
  float planes_[6][4] = {};
  bool shadowsOn_ = false;
  Stats stats_;
};

}  // namespace window
