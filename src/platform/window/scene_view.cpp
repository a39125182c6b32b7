/*
 * Draws one frame of the 3D world with OpenGL. Draw walks the object tree into renderers, lights,
 * words and particles, settles the camera, sun and shadow fit, and files what may be seen into
 * instanced batches and see-through entries. It then renders the shadow map, the solid batches,
 * the painted marks, the sky and the see-through things, in that order; the last three test
 * against the depth the solid pass left. Init must have succeeded first. The lists, view planes
 * and lighting are members refilled every frame, so the helpers depend on the earlier steps of
 * Draw.
 */
#include "scene_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/engine_world.h"
#include "engine/log.h"
#include "engine/ui_layout.h"

namespace window {

namespace {

// Bands of the sky strip, bounded by 25 edges. Init sizes the vertex buffer from it and Draw fills
// exactly that much, so both must use this constant.
constexpr int kSkyRows = 24;
// Metres of ground round the camera's view that the sun's shadow map covers, and how far ahead
// of the camera its centre lies.
constexpr float kShadowHalfSize = 42;
constexpr float kShadowAhead = 24;
// Metres before the fog begins; a sky material says how far one can see beyond it.
constexpr float kFogStart = 60;
// Renderers wider than this are ground: drawn after what stands on them, so that the pixels they
// share are shaded once.
constexpr float kGroundRadius = 60;

// Into linear light, as the shaders read colours (see shaders.h).
float Linear(float c) {
  // Squaring stands in for the exact gamma curve: 0.5 becomes 0.25. The clamp means brightness
  // above 1 has to come from a light's intensity, multiplied in afterwards.
  c = std::clamp(c, 0.0f, 1.0f);
  return c * c;
}
// Alpha is coverage, not light, and stays as it is.
engine::Color Linear(engine::Color c) { return {Linear(c.r), Linear(c.g), Linear(c.b), c.a}; }

// The sources are held in locals so that the pointers passed to Build stay valid through the call.
// Returns Build's error text, empty on success.
std::string BuildLit(GlProgram& program, const LitOptions& options) {
  std::string vs = LitVertexSource(options), fs = LitFragmentSource(options);
  return program.Build(vs.c_str(), fs.c_str());
}

// The matrix is stored by columns, so elements 8 to 10 are its z axis. Scale can lengthen that
// axis, hence the division; a scale of zero falls back to +z.
engine::Vec3 Forward(const Mat4& m) {
  engine::Vec3 f{m.m[8], m.m[9], m.m[10]};
  float l = f.Length();
  return l > 0 ? f * (1.0f / l) : engine::Vec3{0, 0, 1};
}

// Takes a point in clip coordinates (-1 to 1 on each axis) back to the world. The perspective
// divide needs w, taken here from the matrix's bottom row; a w too close to zero is replaced by
// 1e-9 to keep the division finite.
engine::Vec3 Unproject(const Mat4& inverse, float x, float y, float z) {
  const float* m = inverse.m;
  float w = m[3] * x + m[7] * y + m[11] * z + m[15];
  return inverse.TransformPoint({x, y, z}) * (1.0f / (std::fabs(w) > 1e-9f ? w : 1e-9f));
}

// The result is opaque whatever the inputs' alpha. `t` is not clamped here; the callers keep it
// between 0 and 1.
engine::Color MixColor(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

float Luminance(engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The determinant of the upper 3 x 3 part. It is negative when an odd number of axes is mirrored:
// a scale of (-1, 1, 1) gives -1, while (-1, -1, 1) gives 1 and is a plain rotation.
float Determinant3(const Mat4& m) {
  const float* a = m.m;
  return a[0] * (a[5] * a[10] - a[6] * a[9]) - a[4] * (a[1] * a[10] - a[2] * a[9]) + a[8] * (a[1] * a[6] - a[2] * a[5]);
}

// A bounding sphere's radius for a box of half extents `half` under `m`.
float Radius(const Mat4& m, const engine::Vec3& half) {
  // With perpendicular axes both measures are the box's half diagonal: half extents of 0.5 under a
  // scale of 2 give the square root of 3, about 1.73.
  engine::Vec3 x{m.m[0], m.m[1], m.m[2]}, y{m.m[4], m.m[5], m.m[6]}, z{m.m[8], m.m[9], m.m[10]};
  engine::Vec3 r = x * std::fabs(half.x) + y * std::fabs(half.y) + z * std::fabs(half.z);
  float a = (x * half.x).Length(), b = (y * half.y).Length(), c = (z * half.z).Length();
  return std::min(r.Length(), std::sqrt(a * a + b * b + c * c) * 1.0001f);
}

// Packs one object for the instance buffer. `linear` must already have gone through Linear. `kind`
// is 0 for lit surfaces, 1 for glowing renderers and 2 for particles; Draw reads it and `glass`
// back from params to choose the program for see-through entries.
Instance MakeInstance(const Mat4& model, engine::Color linear, float gloss, float emission, float glass, float kind) {
  Instance in{};
  std::copy(model.m, model.m + 16, in.model);
  model.NormalMatrix(in.normal);
  in.color[0] = linear.r, in.color[1] = linear.g, in.color[2] = linear.b, in.color[3] = linear.a;
  in.params[0] = gloss, in.params[1] = emission, in.params[2] = glass, in.params[3] = kind;
  return in;
}

}  // namespace

// Deletes GL objects, so the context must still be current.
SceneView::~SceneView() {
  GLuint buffers[] = {instanceBuffer_, skyVbo_, textVbo_};
  for (GLuint b : buffers)
    if (b != 0) glDeleteBuffers(1, &b);
  if (skyVao_ != 0) glDeleteVertexArrays(1, &skyVao_);
  if (textVao_ != 0) glDeleteVertexArrays(1, &textVao_);
  if (repeatSampler_ != 0) glDeleteSamplers(1, &repeatSampler_);
  if (clampSampler_ != 0) glDeleteSamplers(1, &clampSampler_);
}

std::string SceneView::Init() {
  // The plain solid program now, to find a driver that cannot build them; the others on first use.
  if (std::string e = BuildLit(lit_[0], LitOptions{}); !e.empty()) return e;
  if (std::string e = depth_.Build(DepthVertexSource(), DepthFragmentSource()); !e.empty()) return e;
  if (std::string e = sky_.Build(SkyVertexSource(), SkyFragmentSource()); !e.empty()) return e;
  if (std::string e = text_.Build(TextVertexSource(), TextFragmentSource()); !e.empty()) return e;
  // Caches with an empty folder path serve until Draw sees the world's asset folder; the simple
  // shapes do not depend on it.
  meshes_ = std::make_unique<MeshCache>(std::filesystem::path());
  textures_ = std::make_unique<TextureCache>(std::filesystem::path());
  if (std::string e = meshes_->Init(); !e.empty()) return e;
  glGenBuffers(1, &instanceBuffer_);

  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  // Room for 25 edges of two vertices with five floats each, 250 floats or 1000 bytes. Draw
  // overwrites it with glBufferSubData, which cannot enlarge the store.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((kSkyRows + 1) * 2 * 5 * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  // Two floats of screen position, then three of colour; the band array in Draw is laid out the
  // same way.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));

  glGenVertexArrays(1, &textVao_);
  glBindVertexArray(textVao_);
  glGenBuffers(1, &textVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
  // These pointers stay recorded in the vertex array together with textVbo_, so Draw can replace
  // the buffer's contents each frame without describing the layout again.
  const GLsizei stride = sizeof(WorldText::Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldText::Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldText::Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldText::Vertex, r)));
  glBindVertexArray(0);

  glGenSamplers(1, &repeatSampler_);
  glGenSamplers(1, &clampSampler_);
  // A bound sampler overrides the texture's own settings, so one texture can repeat across a tiled
  // surface and be clamped at the edges of a mark in the same frame.
  for (GLuint s : {repeatSampler_, clampSampler_}) {
    GLint wrap = s == repeatSampler_ ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  }
  return "";
}

// Visits an object and then its children, passing its world matrix down as their parent. An
// inactive object ends the walk for its whole subtree; one on a layer the camera leaves out does
// not, since its children are tested by their own layers.
void SceneView::Gather(engine::GameObject& o, const Mat4& parent, Gathered& into) {
  if (!o.activeInHierarchy()) return;
  const engine::Transform& t = o.transform();
  // Applied right to left: scale, rotation, translation, then everything inherited from the
  // parent.
  Mat4 world = parent * Mat4::Translation(t.localPosition()) * Mat4::Rotation(t.localRotation()) * Mat4::Scale(t.localScale());
  const engine::MeshRenderer* renderer = nullptr;
  const engine::Text* text = nullptr;
  // What the camera on screen leaves out of its view (the bus's body seen from the cab).
  const bool drawn = into.camera == nullptr || into.camera->Draws(o.layer());
  // The camera's layer test applies to renderers and words only. Lights and particles are gathered
  // regardless, so a lamp on a hidden body still lights the scene.
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* r = dynamic_cast<const engine::MeshRenderer*>(c.get())) {
      if (!drawn) continue;
      into.renderers.push_back(Renderer{r, world});
      // All the enabled renderers are drawn, but only the first lends its box to the object's
      // words below.
      if (renderer == nullptr) renderer = r;
    } else if (auto* words = dynamic_cast<const engine::Text*>(c.get())) {
      if (drawn) text = words;
    } else if (auto* particles = dynamic_cast<const engine::ParticleSystem*>(c.get())) {
      if (particles->isPlaying()) into.particles.emplace_back(particles, world);
    } else if (auto* light = dynamic_cast<const engine::Light*>(c.get())) {
      if (light->type == engine::LightType::Directional) {
        // The most intense directional light becomes the sun; of two equal ones the first met
        // stays.
        if (into.sun == nullptr || light->intensity > into.sun->intensity) {
          into.sun = light;
          into.sunDirection = Forward(world);
        }
      } else {
        // spotAngle is the full cone in degrees, so dividing by 360 rather than 180 gives the half
        // angle in radians: 60 degrees becomes cos(30 degrees), about 0.87. Other lamps get -2,
        // which lies below every cosine, so no direction falls outside their cone.
        float cutoff = light->type == engine::LightType::Spot ? std::cos(light->spotAngle * 3.14159265f / 360.0f) : -2.0f;
        engine::Color c = Linear(light->color);
        // Intensity multiplies the linear colour, so a strong lamp may exceed 1.
        c = {c.r * light->intensity, c.g * light->intensity, c.b * light->intensity, 1};
        into.lamps.push_back(Lamp{world.TransformPoint({0, 0, 0}), Forward(world), c, std::max(0.1f, light->range), cutoff});
      }
    }
  }
  if (text != nullptr) {
    // The words fill the object's renderer's box, else its own size, else a small sign.
    engine::Vec3 box{std::max(0.1f, t.sizeDelta().x), std::max(0.1f, t.sizeDelta().y), 0};
    engine::Vec3 centre{0, 0, 0};
    if (t.sizeDelta().x <= 0 || t.sizeDelta().y <= 0) box = {2, 0.6f, 0};
    if (renderer != nullptr) box = renderer->size, centre = renderer->center;
    into.words.push_back(Words{text, world, box, centre});
  }
  for (size_t i = 0; i < o.childCount(); ++i)
    if (engine::GameObject* child = o.GetChild(i)) Gather(*child, world, into);
}

// The planes are normalised and point inwards, so each sum is the centre's signed distance in
// world units. A sphere is rejected only when it lies wholly outside one plane; near a corner of
// the view it may pass though nothing of it shows.
bool SceneView::Visible(const engine::Vec3& c, float radius) const {
  for (const auto& p : planes_)
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
  return true;
}

// Places one renderer in the world, culls it, and files each part of its mesh under casters_,
// solid_ or translucent_. It reads planes_, cameraPosition_, shadowsOn_ and the shadow fit, so
// Draw has to set those first.
void SceneView::AddRenderer(engine::EngineWorld& world, const Renderer& r) {
  const engine::MeshRenderer& mr = *r.renderer;
  // A name that cannot be read gives null and falls back to the renderer's simple shape below.
  const GpuMesh* mesh = mr.mesh.empty() ? nullptr : meshes_->Find(mr.mesh);
  Mat4 model = r.world * Mat4::Translation(mr.center);
  if (mesh != nullptr) {
    // The mesh fills the renderer's box: its own bounds scaled to the renderer's size.
    engine::Vec3 extent = mesh->hi - mesh->lo;
    // A mesh 4 units long in a renderer of size 2 is scaled by 0.5. An axis with no extent, as in
    // a flat mesh, keeps a factor of 1 instead of dividing by zero.
    engine::Vec3 k{extent.x > 1e-6f ? mr.size.x / extent.x : 1, extent.y > 1e-6f ? mr.size.y / extent.y : 1,
                   extent.z > 1e-6f ? mr.size.z / extent.z : 1};
    engine::Vec3 middle = (mesh->lo + mesh->hi) * 0.5f;
    // Read from the right: the bounds' middle moves to the origin, is scaled to size, and is then
    // carried to the renderer's centre and into the world.
    model = model * Mat4::Scale(k) * Mat4::Translation(middle * -1.0f);
  } else {
    mesh = &meshes_->Shape(mr.shape);
    model = model * Mat4::Scale(mr.size);
  }
  engine::Vec3 half = (mesh->hi - mesh->lo) * 0.5f;
  engine::Vec3 centre = model.TransformPoint((mesh->lo + mesh->hi) * 0.5f);
  float radius = Radius(model, half);
  bool onScreen = Visible(centre, radius);
  // Tested apart from visibility, because something outside the view can still throw its shadow
  // into it. Glowing things and anything as large as ground cast none.
  bool casts = shadowsOn_ && mr.castShadows && !mr.glow && radius < kGroundRadius && shadow_.Touches(centre, radius);
  if (!onScreen && !casts) return;
  float depth = (centre - cameraPosition_).Length();
  // Mirroring reverses the corners' order on screen. It is part of the key because DrawBatch sets
  // the front face once for a whole batch.
  bool mirrored = Determinant3(model) < 0;
  for (const MeshPart& part : mesh->parts) {
    // The part's material: the renderer's own for "main", else the catalog's of that name; how
    // it looks (and, for a material only the meshes use, what colour it is) from the look table.
    const bool main = part.material == "main";
    std::shared_ptr<engine::Material> material = main ? mr.material : world.assets().FindMaterial(part.material);
    const LookMaterial* look = look_.Material(material ? std::string_view(material->name) : std::string_view(part.material));
    // The colour comes from the material if there is one, else from the look table, else a light
    // grey.
    engine::Color color = material ? material->color : look && look->hasColor ? look->color : engine::Color{0.75f, 0.75f, 0.75f, 1};
    const Surface surface = look ? look->surface : Surface{};
    GLuint texture = 0;
    if (material && material->mainTexture) {
      texture = textures_->Find(material->mainTexture->name);
      // Without its picture, a texture is its flat colour.
      if (texture == 0) {
        const engine::Color& tc = material->mainTexture->color;
        color = {color.r * tc.r, color.g * tc.g, color.b * tc.b, color.a * tc.a};
      }
    } else if (look && !look->texture.empty()) {
      texture = textures_->Find(look->texture);
    }
    // Parts with equal keys share one instanced draw, so whatever is set per draw has to be in the
    // key. Colour, gloss, emission and glass travel with each instance and need not match.
    Key key{mesh, part.first, part.count, texture, surface.tile, surface.wallsOnly, mirrored};
    // A textured simple shape without a tile size is a painted mark, laid over the ground in its
    // own pass.
    const bool decal = texture != 0 && surface.tile <= 0 && mesh->shape;
    if (mr.glow) {
      if (onScreen) {
        Translucent& t = translucent_.emplace_back();
        // Kind 1 marks it as glowing. It skips the shadow and solid paths altogether.
        t.key = key, t.instances = {MakeInstance(model, Linear(color), 0, 0, 0, 1)}, t.depth = depth;
        t.bounds.Add(centre, radius);
      }
      continue;
    }
    Instance instance = MakeInstance(model, Linear(color), surface.gloss, surface.emission, surface.glass ? 1.0f : 0.0f, 0);
    if (casts && !decal && color.a >= 0.99f && !surface.glass) {
      // Depth needs neither texture nor tiling, so the caster's key drops them and copies of a
      // mesh with different paint share one shadow draw.
      Key casterKey{mesh, part.first, part.count, 0, 0, false, mirrored};
      auto it = std::find_if(casters_.begin(), casters_.end(), [&](const Batch& b) { return b.key == casterKey; });
      if (it == casters_.end()) {
        casters_.emplace_back().key = casterKey;
        it = casters_.end() - 1;
      }
      it->instances.push_back(instance);
    }
    // A caster outside the view has done its part once it is in casters_.
    if (!onScreen) continue;
    if (decal || color.a < 0.99f || surface.glass) {
      // One entry for each see-through part, not a batch, so that every one can be sorted by its
      // own distance. Marks are skipped in that sorted pass, and their depth is left at 0.
      Translucent& t = translucent_.emplace_back();
      t.key = key, t.instances = {instance}, t.depth = decal ? 0.0f : depth, t.decal = decal;
      t.bounds.Add(centre, radius);
      continue;
    }
    auto it = std::find_if(solid_.begin(), solid_.end(), [&](const Batch& b) { return b.key == key; });
    if (it == solid_.end()) {
      solid_.emplace_back().key = key;
      it = solid_.end() - 1;
    }
    it->instances.push_back(instance);
    it->bounds.Add(centre, radius);
    // Ground goes last, the smaller first: a yard's ground hides the fields round it, which then
    // shade only where they show.
    it->nearest = std::min(it->nearest, radius > kGroundRadius ? 1e20f + radius : depth);
  }
}

// Works out every particle afresh from its number and the time; nothing is kept between frames.
// The count is half the rate held between 8 and 400, so a rate of 100 draws 50.
void SceneView::AddParticles(const engine::ParticleSystem& p, const Mat4& world, float time) {
  // At most a few hundred: enough to read as rain or sparks, cheap for software GL.
  const int count = std::clamp(static_cast<int>(p.rate * 0.5f), 8, 400);
  engine::Color color = p.startColor;
  if (p.material) color = {color.r * p.material->color.r, color.g * p.material->color.g, color.b * p.material->color.b, color.a};
  color.a = std::min(color.a, 0.8f);
  const engine::Vec3 origin = world.TransformPoint({0, 0, 0});
  // A wide, thin emitter high above the ground rains down onto it; anything else bursts upwards.
  const bool falls = origin.y > 5 && p.area.y <= 2;
  // The fall runs from the emitter down to y = 0. `life` is the length of one cycle in seconds.
  const float drop = std::max(1.0f, origin.y), life = falls ? 1.2f : 1.0f;
  auto unit = [](uint32_t n) {  // a fixed pseudo-random number in [0, 1) for particle n
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return static_cast<float>(n & 0xffffffu) / 16777216.0f;
  };
  const GpuMesh& box = meshes_->Shape(engine::MeshShape::Box);
  // All the particles of a system go into one draw of the box shape, sorted against other
  // see-through things by the emitter's distance alone.
  Translucent group;
  group.key.mesh = &box, group.key.count = box.parts[0].count;
  group.depth = (origin - cameraPosition_).Length();
  engine::Color linear = Linear(color);
  if (falls) linear.a *= 0.7f;
  for (int i = 0; i < count; ++i) {
    // Each particle uses four numbers of its own, three for its place and one for its phase:
    // particle 3 takes 12 to 15.
    const uint32_t k = static_cast<uint32_t>(i) * 4u;
    // The random offset spreads the particles over the cycle. At time 3 with a life of 1.2 and an
    // offset of 0.25, 2.5 + 0.25 leaves a phase of 0.75; past 1 the particle starts again.
    float phase = std::fmod(time / life + unit(k + 3), 1.0f);
    engine::Vec3 local{(unit(k) - 0.5f) * p.area.x, (unit(k + 1) - 0.5f) * p.area.y, (unit(k + 2) - 0.5f) * p.area.z};
    engine::Vec3 at = world.TransformPoint(local);
    Mat4 model;
    if (falls) {
      at.y -= phase * drop;
      // Only the drops near the camera are worth drawing.
      if ((at - cameraPosition_).Length() > 45) continue;
      model = Mat4::Translation(at) * Mat4::Scale({0.025f, 0.7f, 0.025f});
    } else {
      // Travel over one cycle: up to 1.5 either way sideways and 2.5 to 4.5 upwards, in a straight
      // line. It reuses the numbers that placed the particle.
      engine::Vec3 spread{(unit(k + 1) - 0.5f) * 3, 2.5f + unit(k + 2) * 2, (unit(k) - 0.5f) * 3};
      at = at + spread * phase;
      model = Mat4::Translation(at) * Mat4::Scale({0.12f, 0.12f, 0.12f});
    }
    if (!Visible(at, 1)) continue;
    group.instances.push_back(MakeInstance(model, linear, 0, 0, 0, 2));
  }
  // Draw looks at the first instance of each entry without words, so an empty group must not get
  // in.
  if (!group.instances.empty()) translucent_.push_back(std::move(group));
}

// Grows the box to hold the cube round the sphere, which is never smaller than the sphere itself.
void SceneView::Bounds::Add(const engine::Vec3& c, float r) {
  lo = {std::min(lo.x, c.x - r), std::min(lo.y, c.y - r), std::min(lo.z, c.z - r)};
  hi = {std::max(hi.x, c.x + r), std::max(hi.y, c.y + r), std::max(hi.z, c.z + r)};
}

// Chooses the lit program for a surface kind, the shadow setting and whether a lamp reaches `lit`,
// builds it on first use and makes it current. A null `lit` means no lamps. lighting_ must be
// complete for the frame before the first call.
const GlProgram& SceneView::UseLit(SurfaceKind kind, const Bounds* lit) {
  // The lamps' loop costs every pixel it runs for, so only what lies within a lamp's reach runs it.
  bool lamps = false;
  for (int i = 0; lit != nullptr && i < lighting_.lamps && !lamps; ++i) {
    const float* p = lighting_.lampPos + i * 4;
    // The distance from the lamp to the box along each axis, zero when the lamp lies between its
    // sides: for a box from 2 to 5 and a lamp at 9, max(-7, 0, 4) is 4. Squares are compared to
    // save the root.
    float dx = std::max({lit->lo.x - p[0], 0.0f, p[0] - lit->hi.x}), dy = std::max({lit->lo.y - p[1], 0.0f, p[1] - lit->hi.y}),
          dz = std::max({lit->lo.z - p[2], 0.0f, p[2] - lit->hi.z});
    lamps = dx * dx + dy * dy + dz * dz < p[3] * p[3];
  }
  LitOptions options{kind, shadowsOn_ ? quality_.shadowTaps : 0, lamps};
  int i = options.Index();
  GlProgram& p = lit_[i];
  if (p.id() == 0) {
    // When a variant fails to build, the plain solid program, which Init has already proved, takes
    // its slot, so drawing goes on without that variant's features.
    if (std::string e = BuildLit(p, options); !e.empty()) {
      engine::Log::Error("window: " + e);
      p.Build(LitVertexSource(LitOptions{}).c_str(), LitFragmentSource(LitOptions{}).c_str());
    }
  }
  glUseProgram(p.id());
  // Uniform values stay with their program, so each variant needs the frame's values once, however
  // many batches use it. Only what differs by batch is set in DrawBatch.
  if (litFrame_[i] == frame_) return p;
  litFrame_[i] = frame_;
  const Lighting& l = lighting_;
  glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, l.viewProj.m);
  glUniform3f(p.Uniform("uSunDir"), l.sunDirection.x, l.sunDirection.y, l.sunDirection.z);
  glUniform3f(p.Uniform("uSunColor"), l.sunColor.r, l.sunColor.g, l.sunColor.b);
  glUniform3f(p.Uniform("uSkyAmbient"), l.skyAmbient.r, l.skyAmbient.g, l.skyAmbient.b);
  glUniform3f(p.Uniform("uGroundAmbient"), l.groundAmbient.r, l.groundAmbient.g, l.groundAmbient.b);
  glUniform3f(p.Uniform("uCamera"), cameraPosition_.x, cameraPosition_.y, cameraPosition_.z);
  glUniform3f(p.Uniform("uFogColor"), l.fog.r, l.fog.g, l.fog.b);
  glUniform1f(p.Uniform("uFogDensity"), l.fogDensity);
  glUniform1f(p.Uniform("uFogStart"), kFogStart);
  glUniform3f(p.Uniform("uSkyColor"), l.sky.r, l.sky.g, l.sky.b);
  glUniform3f(p.Uniform("uHorizonColor"), l.horizon.r, l.horizon.g, l.horizon.b);
  glUniform1f(p.Uniform("uTime"), l.time);
  // Texture unit 0 holds the surface's picture and unit 1 the shadow map that Draw binds before
  // the solid pass.
  glUniform1i(p.Uniform("uTexture"), 0);
  if (l.lamps > 0) {
    glUniform1i(p.Uniform("uLampCount"), l.lamps);
    glUniform4fv(p.Uniform("uLampPos"), l.lamps, l.lampPos);
    glUniform4fv(p.Uniform("uLampColor"), l.lamps, l.lampColor);
    glUniform3fv(p.Uniform("uLampDir"), l.lamps, l.lampDir);
  }
  if (shadowsOn_) {
    glUniformMatrix4fv(p.Uniform("uShadowMatrix"), 1, GL_FALSE, l.shadowLookup.m);
    glUniform1f(p.Uniform("uShadowTexel"), shadow_.texel());
    glUniform1i(p.Uniform("uShadowMap"), 1);
  }
  return p;
}

// The mesh's vertex array must be bound already, as the pointers are recorded in it. They are set
// on every draw because all meshes share the one instance buffer.
void SceneView::BindInstances(const std::vector<Instance>& instances) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  size_t bytes = instances.size() * sizeof(Instance);
  // A fresh store each time, so that the driver need not wait for the draws still using the last.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), instances.data(), GL_STREAM_DRAW);
  const GLsizei stride = sizeof(Instance);
  // An attribute holds at most four floats, so the matrices are split by column: the model takes
  // locations 4 to 7, the normal matrix 8 to 10, the colour 11 and the params 12.
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(kFirstInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, model) + c * 4 * sizeof(float)));
  for (int c = 0; c < 3; ++c)
    glVertexAttribPointer(kFirstInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, normal) + c * 3 * sizeof(float)));
  glVertexAttribPointer(kFirstInstanceAttribute + 7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, color)));
  glVertexAttribPointer(kFirstInstanceAttribute + 8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, params)));
}

// Draws one mesh part once for each instance. `program` must be current already, because glUniform
// writes to the program in use. The depth program takes no surface settings, so they are skipped
// for shadows.
void SceneView::DrawBatch(const GlProgram& program, const Key& key, const std::vector<Instance>& instances) {
  if (instances.empty()) return;
  glBindVertexArray(key.mesh->vao);
  BindInstances(instances);
  if (&program != &depth_) {
    // 0 for a mesh from a file, which has its own texture coordinates; 1 for a simple shape with a
    // tile size; 2 for a simple shape without one.
    glUniform1i(program.Uniform("uUvMode"), !key.mesh->shape ? 0 : key.tile > 0 ? 1 : 2);
    glUniform1f(program.Uniform("uTile"), key.tile);
    glUniform1i(program.Uniform("uWallsOnly"), key.wallsOnly ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    // Parts without a picture get the white texture, so that the previous draw's texture is not
    // left bound.
    glBindTexture(GL_TEXTURE_2D, key.texture != 0 ? key.texture : textures_->White());
    glBindSampler(0, key.tile > 0 || !key.mesh->shape ? repeatSampler_ : clampSampler_);
  }
  // The faces' corners run clockwise on screen, unless the model mirrors them.
  glFrontFace(key.mirrored ? GL_CCW : GL_CW);
  // The last pointer argument is an offset in bytes, and the indices have four bytes each: a part
  // starting at index 36 begins at byte 144.
  glDrawElementsInstanced(GL_TRIANGLES, key.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<size_t>(key.first) * 4),
                          static_cast<GLsizei>(instances.size()));
  ++stats_.drawCalls;
  stats_.triangles += static_cast<size_t>(key.count / 3) * instances.size();
}

void SceneView::Draw(engine::EngineWorld& world, int width, int height, ImFont* font) {
  stats_ = Stats{};
  // Emptied before the caches may be replaced below, since the keys in these lists point at meshes
  // the old cache owns.
  solid_.clear();
  translucent_.clear();
  textVertices_.clear();
  casters_.clear();
  quality_ = QualityForLevel(world.quality().level());
  if (world.assetFolder() != assetFolder_) {
    assetFolder_ = world.assetFolder();
    auto meshes = std::make_unique<MeshCache>(assetFolder_ / "meshes");
    // If the new cache cannot build its shapes the old one stays in use; the textures and the look
    // table change over either way.
    if (meshes->Init().empty()) meshes_ = std::move(meshes);
    textures_ = std::make_unique<TextureCache>(assetFolder_ / "textures");
    look_.Load(assetFolder_ / "resources" / "look.json");
  }

  Gathered scene;
  // Found before the walk, because Gather leaves out what this camera does not draw.
  scene.camera = engine::Camera::Rendering(world);
  for (engine::GameObject* root : world.RootObjects())
    if (!engine::UiLayout::IsCanvas(*root)) Gather(*root, Mat4(), scene);

  const engine::RenderSettings& settings = world.renderSettings();
  engine::Color sky = settings.skybox ? settings.skybox->color : engine::Color{0.45f, 0.62f, 0.85f, 1};
  const LookMaterial* skyLook = settings.skybox ? look_.Material(settings.skybox->name) : nullptr;
  float fogDistance = skyLook ? skyLook->surface.fog : 0;
  // 0 for a black sky, 1 from a luminance of 0.6 up. The default sky has about 0.594 and counts as
  // 0.99.
  float daylight = std::clamp(Luminance(sky) / 0.6f, 0.0f, 1.0f);
  // A bright sky pales towards the horizon; a night sky hardly.
  engine::Color horizon = MixColor(sky, {0.92f, 0.94f, 0.97f, 1}, 0.45f * std::max(0.12f, daylight));
  engine::Color below = MixColor(horizon, {sky.r * 0.3f, sky.g * 0.3f, sky.b * 0.3f, 1}, 0.5f);

  // With nothing to look through or no area to fill, the window is cleared to the horizon's
  // colour. The sizes are held at zero or more because glViewport rejects negative ones.
  if (scene.camera == nullptr || width <= 0 || height <= 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, std::max(width, 0), std::max(height, 0));
    glClearColor(horizon.r, horizon.g, horizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }

  const engine::Camera& cam = *scene.camera;
  // The view ignores scale: the camera's frame from its position and rotation alone.
  const engine::Transform& ct = cam.transform();
  const Mat4 cameraWorld = Mat4::Translation(ct.position()) * Mat4::Rotation(ct.rotation());
  float aspect = static_cast<float>(width) / static_cast<float>(height);
  // The near plane must lie in front of the camera and the far plane beyond it, or the perspective
  // matrix would divide by zero.
  float nearPlane = std::max(0.01f, cam.nearClipPlane);
  float farPlane = std::max(nearPlane + 1.0f, cam.farClipPlane);
  Mat4 view = cameraWorld.Inverse();
  Mat4 viewProj = Mat4::Perspective(std::clamp(cam.fieldOfView, 5.0f, 170.0f), aspect, nearPlane, farPlane) * view;
  cameraPosition_ = cameraWorld.TransformPoint({0, 0, 0});
  // The view's six planes (pointing inwards), from the rows of its matrix.
  {
    const float* m = viewProj.m;
    auto row = [&](int r, int k) { return m[k * 4 + r]; };
    for (int p = 0; p < 6; ++p) {
      int r = p / 2;
      float s = p % 2 == 0 ? 1.0f : -1.0f;
      // A visible point satisfies -w <= x <= w, and likewise for y and z, so each plane is the
      // last row plus or minus one other: plane 0 is w + x, plane 1 is w - x, and so on to w - z.
      for (int k = 0; k < 4; ++k) planes_[p][k] = row(3, k) + s * row(r, k);
      float l = std::sqrt(planes_[p][0] * planes_[p][0] + planes_[p][1] * planes_[p][1] + planes_[p][2] * planes_[p][2]);
      // Dividing by the normal's length turns the plane's value into a distance, which Visible
      // compares with a radius.
      for (float& v : planes_[p]) v /= std::max(l, 1e-9f);
    }
  }

  // The sun, or on a night without one a faint light from high in the sky.
  engine::Vec3 sunDirection = scene.sunDirection * (1.0f / std::max(0.0001f, scene.sunDirection.Length()));
  engine::Color sunColor{0, 0, 0, 1};
  if (scene.sun != nullptr) {
    engine::Color c = Linear(scene.sun->color);
    sunColor = {c.r * scene.sun->intensity, c.g * scene.sun->intensity, c.b * scene.sun->intensity, 1};
  } else {
    // The direction is the way the light travels, hence the negative y. Under a black sky the
    // colour is 0.4 of the given values, so red is 0.02.
    sunDirection = engine::Vec3{0.25f, -0.9f, 0.35f} * (1.0f / engine::Vec3{0.25f, -0.9f, 0.35f}.Length());
    sunColor = {0.05f * (0.4f + daylight), 0.055f * (0.4f + daylight), 0.075f * (0.4f + daylight), 1};
  }
  shadowsOn_ = quality_.shadowSize > 0 && scene.sun != nullptr;
  engine::Vec3 ahead = Forward(cameraWorld);
  // Only the level part of the view direction counts, so looking steeply down pulls the centre
  // back towards the camera. The height is then set to the ground's.
  engine::Vec3 focus = cameraPosition_ + engine::Vec3{ahead.x, 0, ahead.z} * kShadowAhead;
  focus.y = 0;
  // Fitted before the gathering, which sorts out what may cast a shadow into it.
  if (shadowsOn_) shadowsOn_ = shadow_.Fit(quality_.shadowSize, focus, sunDirection, kShadowHalfSize);

  for (const Renderer& r : scene.renderers) AddRenderer(world, r);
  for (const auto& [p, m] : scene.particles) AddParticles(*p, m, static_cast<float>(world.unscaledTime()));
  if (font != nullptr) {
    for (const Words& w : scene.words) {
      // Layout appends to the shared vertex list, so the growth is this sign's range; words that
      // give no vertices get no entry.
      size_t first = textVertices_.size();
      WorldText::Layout(*w.text, w.world, w.box, w.centre, cameraPosition_, *font, textVertices_);
      if (textVertices_.size() > first) {
        Translucent t;
        // Counted 5 cm nearer than they are, so that words on a see-through panel are drawn after
        // it.
        t.depth = (w.world.TransformPoint(w.centre) - cameraPosition_).Length() - 0.05f;
        t.textFirst = first, t.textCount = textVertices_.size() - first;
        translucent_.push_back(t);
      }
    }
  }

  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);

  // The sun's shadow map: depth only, pushed back a little against speckled self-shadowing.
  if (shadowsOn_) {
    shadow_.Begin();
    glUseProgram(depth_.id());
    glUniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE, shadow_.lightViewProj().m);
    // Both sides of a face cast a shadow, so thin or one-sided shapes do too.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    for (const Batch& b : casters_) {
      DrawBatch(depth_, b.key, b.instances);
      stats_.shadowCasters += b.instances.size();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    shadow_.End();
  }

  // Begin also returns true when drawing straight into the window, so the sample count is checked
  // as well. It comes after the shadow pass, and the viewport is set again for the view's size.
  const bool multisampled = target_.Begin(width, height, quality_.samples) && quality_.samples > 0;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  // The clear colour below is a display value, not a linear one; a conversion by the framebuffer
  // would brighten it.
  glDisable(GL_FRAMEBUFFER_SRGB);
  glClearColor(horizon.r, horizon.g, horizon.b, 1);
  // glClear obeys the depth mask, so writing must be on or the last frame's depth would remain.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The lamps nearest the camera light the scene (lamps.h), when the sun does not (at night, in
  // rain): in sunlight they would hardly show, and their cost per pixel is the highest of all.
  ++frame_;
  Lighting& l = lighting_;
  const bool sunlit = scene.sun != nullptr && daylight > 0.5f;
  const std::vector<Lamp> lamps = sunlit ? std::vector<Lamp>{} : ChooseLamps(std::move(scene.lamps), cameraPosition_, planes_, std::min(8, quality_.maxLamps));
  l.lamps = static_cast<int>(lamps.size());
  // Four floats hold the position and range, four the colour and cone cosine, and three the
  // direction.
  for (int i = 0; i < l.lamps; ++i) {
    const Lamp& lamp = lamps[static_cast<size_t>(i)];
    float* p = l.lampPos + i * 4;
    p[0] = lamp.position.x, p[1] = lamp.position.y, p[2] = lamp.position.z, p[3] = lamp.range;
    float* c = l.lampColor + i * 4;
    c[0] = lamp.color.r, c[1] = lamp.color.g, c[2] = lamp.color.b, c[3] = lamp.cosCutoff;
    float* d = l.lampDir + i * 3;
    d[0] = lamp.direction.x, d[1] = lamp.direction.y, d[2] = lamp.direction.z;
  }
  // The ambient light: the scene's, as much of it as the sky gives.
  engine::Color ambient = Linear(settings.ambientLight);
  // A bright sky lights the shaded sides well; under a dark one little of the scene's ambient
  // light is left (a quarter of it at night), and the headlights are what one sees by.
  const float dusk = std::min(1.0f, daylight * 2.0f);
  // The second bound keeps the brightest channel at 0.8 or less: in full daylight with an ambient
  // of 0.5, the share is min(2.5, 1.6) = 1.6. Under a black sky with an ambient of 0.2 it is 0.5,
  // and the next line makes that 0.125.
  float skyShare = std::min(0.5f + 2.0f * daylight, 0.8f / std::max(0.05f, std::max(ambient.r, std::max(ambient.g, ambient.b))));
  skyShare *= 0.25f + 0.75f * dusk * dusk;
  l.skyAmbient = {ambient.r * skyShare, ambient.g * skyShare, ambient.b * skyShare, 1};
  l.groundAmbient = {l.skyAmbient.r * 0.5f, l.skyAmbient.g * 0.5f, l.skyAmbient.b * 0.48f, 1};
  l.fog = Linear(horizon), l.sky = Linear(sky), l.horizon = Linear(horizon);
  // No fog unless the sky's distance lies beyond kFogStart: 60 or less gives 0, and 260 gives
  // 1.732 / 200, about 0.0087.
  l.fogDensity = fogDistance > kFogStart ? 1.732f / (fogDistance - kFogStart) : 0.0f;
  l.viewProj = viewProj;
  l.sunDirection = sunDirection;
  l.sunColor = sunColor;
  l.time = static_cast<float>(world.unscaledTime());
  if (shadowsOn_) {
    l.shadowLookup = shadow_.lookup();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_.texture());
    glActiveTexture(GL_TEXTURE0);
  }

  // Solid things, nearest batch first, so that hidden surfaces fail the depth test before shading.
  std::sort(solid_.begin(), solid_.end(), [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
  glDepthMask(GL_TRUE);
  for (const Batch& b : solid_) {
    // The bounds cover the whole batch, so one instance within a lamp's reach gives all of them
    // the program with lamps.
    DrawBatch(UseLit(SurfaceKind::Solid, &b.bounds), b.key, b.instances);
    stats_.items += b.instances.size();
  }

  // Marks painted on the ground, over it, before anything see-through.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Marks test against the ground but leave no depth, so overlapping ones blend in list order. The
  // negative offset pulls them towards the camera, which keeps them from flickering against the
  // surface they lie on.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -4.0f);
  for (const Translucent& t : translucent_)
    if (t.decal) {
      DrawBatch(UseLit(SurfaceKind::Decal, &t.bounds), t.key, t.instances);
      ++stats_.items;
    }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);

  // The sky after the solid things, at the far end of the depth range, so that only the pixels
  // where it shows are coloured: each row's colour from the height of the view ray through it.
  Mat4 inverse = viewProj.Inverse();
  float band[(kSkyRows + 1) * 2 * 5];
  for (int row = 0; row <= kSkyRows; ++row) {
    // Row 0 is the bottom edge at -1, row 12 the middle and row 24 the top at 1.
    float y = -1.0f + 2.0f * static_cast<float>(row) / kSkyRows;
    // The ray runs from the near to the far plane at the middle of the screen; the whole row takes
    // its colour from that one ray.
    engine::Vec3 a = Unproject(inverse, 0, y, -1), b = Unproject(inverse, 0, y, 1);
    engine::Vec3 dirRay = b - a;
    float up = dirRay.y / std::max(1e-6f, dirRay.Length());
    // The sky's full colour is reached at an `up` of about 0.77, and the colour below the horizon
    // at -1/3.
    engine::Color c = up >= 0 ? MixColor(horizon, sky, std::pow(std::min(1.0f, up * 1.3f), 0.6f))
                              : MixColor(horizon, below, std::min(1.0f, -up * 3));
    for (int side = 0; side < 2; ++side) {
      float* v = band + (row * 2 + side) * 5;
      v[0] = side == 0 ? -1.0f : 1.0f, v[1] = y, v[2] = c.r, v[3] = c.g, v[4] = c.b;
    }
  }
  // The depth test is still GL_LEQUAL from the marks' pass. Cleared pixels hold the farthest
  // depth, and GL_LESS would reject a sky drawn at that same depth.
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_.id());
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof band, band);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, (kSkyRows + 1) * 2);
  ++stats_.drawCalls;
  glEnable(GL_CULL_FACE);

  // What is see-through, farthest first, without writing depth.
  std::stable_sort(translucent_.begin(), translucent_.end(), [](const Translucent& a, const Translucent& b) { return a.depth > b.depth; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_FALSE);
  if (!textVertices_.empty()) {
    // All the words are uploaded at once, and each entry draws its own range in its sorted place.
    glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textVertices_.size() * sizeof(WorldText::Vertex)), textVertices_.data(),
                 GL_STREAM_DRAW);
  }
  for (const Translucent& t : translucent_) {
    if (t.decal) continue;
    if (t.textCount > 0) {
      // Words are drawn whichever way their corners run; culling returns afterwards for the next
      // entry.
      glDisable(GL_CULL_FACE);
      glUseProgram(text_.id());
      glUniformMatrix4fv(text_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
      glUniform3f(text_.Uniform("uCamera"), cameraPosition_.x, cameraPosition_.y, cameraPosition_.z);
      glUniform3f(text_.Uniform("uFogColor"), l.fog.r, l.fog.g, l.fog.b);
      glUniform1f(text_.Uniform("uFogDensity"), l.fogDensity);
      glUniform1f(text_.Uniform("uFogStart"), kFogStart);
      glUniform1i(text_.Uniform("uFont"), 0);
      glActiveTexture(GL_TEXTURE0);
      // Takes off the sampler a former DrawBatch may have left, so the font's texture uses its own
      // filtering.
      glBindSampler(0, 0);
      // `font` cannot be null here: entries with words are made only when a font was given.
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(font->ContainerAtlas->TexID)));
      glBindVertexArray(textVao_);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(t.textFirst), static_cast<GLsizei>(t.textCount));
      ++stats_.drawCalls;
      glEnable(GL_CULL_FACE);
      continue;
    }
    // The first instance speaks for the entry, since its instances share one kind. Solid here
    // means a surface that is see-through only by its alpha.
    SurfaceKind kind = t.instances.front().params[3] > 0.5f ? SurfaceKind::Glow
                       : t.instances.front().params[2] > 0.5f ? SurfaceKind::Glass
                                                               : SurfaceKind::Solid;
    // Glowing things are drawn without lamps, and a particle group has no bounds filled in to
    // test.
    DrawBatch(UseLit(kind, kind == SurfaceKind::Glow ? nullptr : &t.bounds), t.key, t.instances);
    stats_.items += t.instances.size();
  }
  // Puts back the state this pass changed, so that later drawing does not inherit its blending,
  // culling, winding, sampler or vertex array.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindSampler(0, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  if (multisampled) target_.End();
}

}  // namespace window
