#include "scene_view.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_world.h"
#include "mesh_shapes.h"

namespace window {

namespace {

constexpr int kMaxLamps = 8;

// The sun and the ambient colour light each vertex (exact for flat faces, which every shape but
// the round ones has) and the fog is reckoned per vertex too; only the lamps, when there are
// any, are worked out per pixel. Software renderers spend their time per pixel.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uCamera;
uniform float uFogStart;
uniform float uFogEnd;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLight;
out float vFog;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = normalize(uNormal * aNormal);
  vLight = uAmbient + uSunColor * max(dot(vNormal, -uSunDir), 0.0);
  vFog = clamp((length(w.xyz - uCamera) - uFogStart) / max(uFogEnd - uFogStart, 1.0), 0.0, 0.75);
  gl_Position = uViewProj * w;
}
)";

// uMode: 0 lit, 1 glowing zone, 2 lit ground: its top gets a faint grid so that motion shows.
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLight;
in float vFog;
out vec4 oColor;
uniform vec4 uColor;
uniform int uLampCount;
uniform vec4 uLampPos[8];
uniform vec4 uLampColor[8];
uniform vec3 uLampDir[8];
uniform vec3 uFogColor;
uniform int uMode;
uniform float uTime;
void main() {
  if (uMode == 1) {
    float pulse = 0.8 + 0.2 * sin(uTime * 4.0);
    oColor = vec4(min(uColor.rgb * 1.3 + 0.1, vec3(1.0)), clamp(uColor.a, 0.25, 0.6) * pulse);
    return;
  }
  vec3 light = vLight;
#ifdef LAMPS
  {
    vec3 n = normalize(vNormal);
    for (int i = 0; i < uLampCount; ++i) {
      vec3 d = uLampPos[i].xyz - vWorld;
      float dist = max(length(d), 0.001);
      vec3 l = d / dist;
      float fall = clamp(1.0 - dist / uLampPos[i].w, 0.0, 1.0);
      fall *= fall;
      if (uLampColor[i].w > -1.5) fall *= smoothstep(uLampColor[i].w, uLampColor[i].w + 0.08, dot(-l, uLampDir[i]));
      light += uLampColor[i].rgb * fall * max(dot(n, l), 0.0);
    }
  }
#endif
  vec3 c = uColor.rgb * light;
  if (uMode == 2 && vNormal.y > 0.9) {
    vec2 g = abs(fract(vWorld.xz * 0.25) - 0.5);
    c *= 1.0 - 0.12 * step(0.48, max(g.x, g.y));
  }
  oColor = vec4(mix(c, uFogColor, vFog), uColor.a);
}
)";

// The sky as a band of horizontal strips across the screen, coloured per vertex on the CPU:
// no per-pixel work beyond the interpolation, which software renderers do cheaply.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aColor;
out vec3 vColor;
void main() {
  vColor = aColor;
  gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

constexpr int kSkyRows = 24;

engine::Vec3 Forward(const Mat4& m) {
  engine::Vec3 f{m.m[8], m.m[9], m.m[10]};
  float l = f.Length();
  return l > 0 ? f * (1.0f / l) : engine::Vec3{0, 0, 1};
}

engine::Vec3 Unproject(const Mat4& inverse, float x, float y, float z) {
  const float* m = inverse.m;
  float w = m[3] * x + m[7] * y + m[11] * z + m[15];
  return inverse.TransformPoint({x, y, z}) * (1.0f / (std::fabs(w) > 1e-9f ? w : 1e-9f));
}

engine::Color MixColor(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

engine::Color Lighter(engine::Color c, float toWhite) {
  return {c.r + (1 - c.r) * toWhite, c.g + (1 - c.g) * toWhite, c.b + (1 - c.b) * toWhite, 1};
}

}  // namespace

SceneView::~SceneView() {
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  if (skyVbo_ != 0) glDeleteBuffers(1, &skyVbo_);
  if (skyVao_ != 0) glDeleteVertexArrays(1, &skyVao_);
}

std::string SceneView::Init() {
  // Two builds of the lit shader: with the lamps' per-pixel loop and, for scenes without lamps
  // in view, without it.
  std::string lampFragment(kLitFragment);
  lampFragment.insert(lampFragment.find('\n') + 1, "#define LAMPS\n");
  if (std::string e = sunLit_.Build(kLitVertex, kLitFragment); !e.empty()) return e;
  if (std::string e = lampLit_.Build(kLitVertex, lampFragment.c_str()); !e.empty()) return e;
  if (std::string e = sky_.Build(kSkyVertex, kSkyFragment); !e.empty()) return e;
  std::vector<ShapeVertex> all;
  for (int s = 0; s < 5; ++s) {
    std::vector<ShapeVertex> shape = BuildShape(static_cast<engine::MeshShape>(s));
    ranges_[s] = Range{static_cast<GLint>(all.size()), static_cast<GLsizei>(shape.size())};
    all.insert(all.end(), shape.begin(), shape.end());
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(ShapeVertex)), all.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((kSkyRows + 1) * 2 * 5 * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);
  return "";
}

void SceneView::Collect(engine::GameObject& o, const Mat4& parent, Collected& into) {
  if (!o.activeInHierarchy()) return;
  const engine::Transform& t = o.transform();
  Mat4 world = parent * Mat4::Translation(t.localPosition()) * Mat4::Rotation(t.localRotation()) * Mat4::Scale(t.localScale());
  // What the camera on screen leaves out of its view (the bus's body seen from the cab).
  const bool drawn = into.camera == nullptr || into.camera->Draws(o.layer());
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* r = dynamic_cast<const engine::MeshRenderer*>(c.get())) {
      if (!drawn) continue;
      engine::Color color{0.75f, 0.75f, 0.75f, 1};
      if (r->material) {
        color = r->material->color;
        if (r->material->mainTexture) {
          const engine::Color& tc = r->material->mainTexture->color;
          color = {color.r * tc.r, color.g * tc.g, color.b * tc.b, color.a * tc.a};
        }
      }
      Item item{r->shape, r->glow, world * Mat4::Translation(r->center) * Mat4::Scale(r->size), color, 0, false};
      // Planes and wide, flat slabs are ground.
      engine::Vec3 x{item.model.m[0], item.model.m[1], item.model.m[2]}, z{item.model.m[8], item.model.m[9], item.model.m[10]};
      item.ground = r->shape == engine::MeshShape::Plane || (x.Length() > 20 && z.Length() > 20);
      if (r->glow || color.a < 0.99f) into.translucent.push_back(item);
      else into.solid.push_back(item);
    } else if (auto* particles = dynamic_cast<const engine::ParticleSystem*>(c.get())) {
      if (particles->isPlaying()) CollectParticles(*particles, world, into);
    } else if (auto* light = dynamic_cast<const engine::Light*>(c.get())) {
      engine::Color k{light->color.r * light->intensity, light->color.g * light->intensity, light->color.b * light->intensity, 1};
      if (light->type == engine::LightType::Directional) {
        if (into.sun == nullptr || light->intensity > into.sun->intensity) {
          into.sun = light;
          into.sunDirection = Forward(world);
        }
      } else {
        float cutoff = light->type == engine::LightType::Spot ? std::cos(light->spotAngle * 3.14159265f / 360.0f) : -2.0f;
        into.lamps.push_back(Lamp{world.TransformPoint({0, 0, 0}), Forward(world), k, std::max(0.1f, light->range), cutoff, 0});
      }
    }
  }
  for (size_t i = 0; i < o.childCount(); ++i)
    if (engine::GameObject* child = o.GetChild(i)) Collect(*child, world, into);
}

void SceneView::CollectParticles(const engine::ParticleSystem& p, const Mat4& world, Collected& into) {
  // At most a few hundred on screen: enough to read as rain or sparks, cheap for software GL.
  const int count = std::clamp(static_cast<int>(p.rate * 0.5f), 8, 400);
  engine::Color color = p.startColor;
  if (p.material) color = {color.r * p.material->color.r, color.g * p.material->color.g, color.b * p.material->color.b, color.a};
  color.a = std::min(color.a, 0.8f);
  const engine::Vec3 origin = world.TransformPoint({0, 0, 0});
  // A wide, thin emitter high above the ground rains down onto it; anything else bursts upwards.
  const bool falls = origin.y > 5 && p.area.y <= 2;
  const float drop = std::max(1.0f, origin.y), life = falls ? 1.2f : 1.0f;
  auto unit = [](uint32_t n) {  // a fixed pseudo-random number in [0, 1) for particle n
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return static_cast<float>(n & 0xffffffu) / 16777216.0f;
  };
  for (int i = 0; i < count; ++i) {
    const uint32_t k = static_cast<uint32_t>(i) * 4u;
    float phase = std::fmod(into.time / life + unit(k + 3), 1.0f);
    engine::Vec3 local{(unit(k) - 0.5f) * p.area.x, (unit(k + 1) - 0.5f) * p.area.y, (unit(k + 2) - 0.5f) * p.area.z};
    engine::Vec3 at = world.TransformPoint(local);
    Mat4 model;
    if (falls) {
      at.y -= phase * drop;
      model = Mat4::Translation(at) * Mat4::Scale({0.03f, 0.6f, 0.03f});
    } else {
      engine::Vec3 spread{(unit(k + 1) - 0.5f) * 3, 2.5f + unit(k + 2) * 2, (unit(k) - 0.5f) * 3};
      at = at + spread * phase;
      model = Mat4::Translation(at) * Mat4::Scale({0.12f, 0.12f, 0.12f});
    }
    into.translucent.push_back(Item{engine::MeshShape::Box, true, model, color, 0, false});
  }
}

void SceneView::DrawItems(const GlProgram& lit, const std::vector<Item>& items, bool glowPass) {
  GLint model = lit.Uniform("uModel"), normal = lit.Uniform("uNormal"), color = lit.Uniform("uColor"),
        mode = lit.Uniform("uMode");
  for (const Item& item : items) {
    float nm[9];
    item.model.NormalMatrix(nm);
    glUniformMatrix4fv(model, 1, GL_FALSE, item.model.m);
    glUniformMatrix3fv(normal, 1, GL_FALSE, nm);
    glUniform4f(color, item.color.r, item.color.g, item.color.b, item.color.a);
    int m = glowPass && item.glow ? 1 : item.ground ? 2 : 0;
    glUniform1i(mode, m);
    const Range& r = ranges_[static_cast<int>(item.shape) % 5];
    glDrawArrays(GL_TRIANGLES, r.first, r.count);
  }
}

void SceneView::Draw(engine::EngineWorld& world, int width, int height) {
  Collected scene;
  scene.time = static_cast<float>(world.unscaledTime());
  scene.camera = engine::Camera::Rendering(world);
  if (scene.camera != nullptr) {
    // The view ignores scale: rebuild the camera's frame from its position and rotation.
    const engine::Transform& t = scene.camera->transform();
    scene.cameraWorld = Mat4::Translation(t.position()) * Mat4::Rotation(t.rotation());
  }
  for (engine::GameObject* root : world.RootObjects()) Collect(*root, Mat4(), scene);

  const engine::RenderSettings& settings = world.renderSettings();
  engine::Color sky = settings.skybox ? settings.skybox->color : engine::Color{0.45f, 0.62f, 0.85f, 1};
  engine::Color horizon = Lighter(sky, 0.45f);
  engine::Color ground{sky.r * 0.35f + 0.12f, sky.g * 0.35f + 0.12f, sky.b * 0.35f + 0.1f, 1};

  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(horizon.r, horizon.g, horizon.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  drawn_ = 0;
  if (scene.camera == nullptr || width <= 0 || height <= 0) return;

  const engine::Camera& cam = *scene.camera;
  float aspect = static_cast<float>(width) / static_cast<float>(height);
  float nearPlane = std::max(0.01f, cam.nearClipPlane);
  float farPlane = std::max(nearPlane + 1.0f, cam.farClipPlane);
  Mat4 view = scene.cameraWorld.Inverse();
  Mat4 viewProj = Mat4::Perspective(std::clamp(cam.fieldOfView, 5.0f, 170.0f), aspect, nearPlane, farPlane) * view;
  cameraPosition_ = scene.cameraWorld.TransformPoint({0, 0, 0});

  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // The lamps nearest the camera light the scene.
  for (Lamp& l : scene.lamps) l.distance = (l.position - cameraPosition_).Length() - l.range;
  std::sort(scene.lamps.begin(), scene.lamps.end(), [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });
  int lamps = std::min<int>(kMaxLamps, static_cast<int>(scene.lamps.size()));
  float pos[kMaxLamps * 4] = {}, col[kMaxLamps * 4] = {}, dir[kMaxLamps * 3] = {};
  for (int i = 0; i < lamps; ++i) {
    const Lamp& l = scene.lamps[static_cast<size_t>(i)];
    pos[i * 4 + 0] = l.position.x, pos[i * 4 + 1] = l.position.y, pos[i * 4 + 2] = l.position.z, pos[i * 4 + 3] = l.range;
    col[i * 4 + 0] = l.color.r, col[i * 4 + 1] = l.color.g, col[i * 4 + 2] = l.color.b, col[i * 4 + 3] = l.cosCutoff;
    dir[i * 3 + 0] = l.direction.x, dir[i * 3 + 1] = l.direction.y, dir[i * 3 + 2] = l.direction.z;
  }
  const GlProgram& lit = lamps > 0 ? lampLit_ : sunLit_;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glUseProgram(lit.id());
  glBindVertexArray(vao_);
  glUniformMatrix4fv(lit.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
  glUniform3f(lit.Uniform("uAmbient"), settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b);
  engine::Color sun = scene.sun ? scene.sun->color : engine::Color{1, 0.97f, 0.9f, 1};
  float sunPower = scene.sun ? scene.sun->intensity : 0.8f;
  glUniform3f(lit.Uniform("uSunColor"), sun.r * sunPower, sun.g * sunPower, sun.b * sunPower);
  engine::Vec3 sd = scene.sunDirection * (1.0f / std::max(0.0001f, scene.sunDirection.Length()));
  glUniform3f(lit.Uniform("uSunDir"), sd.x, sd.y, sd.z);
  glUniform3f(lit.Uniform("uCamera"), cameraPosition_.x, cameraPosition_.y, cameraPosition_.z);
  glUniform3f(lit.Uniform("uFogColor"), horizon.r, horizon.g, horizon.b);
  glUniform1f(lit.Uniform("uFogStart"), farPlane * 0.35f);
  glUniform1f(lit.Uniform("uFogEnd"), farPlane);
  glUniform1f(lit.Uniform("uTime"), static_cast<float>(world.unscaledTime()));

  glUniform1i(lit.Uniform("uLampCount"), lamps);
  if (lamps > 0) {
    glUniform4fv(lit.Uniform("uLampPos"), lamps, pos);
    glUniform4fv(lit.Uniform("uLampColor"), lamps, col);
    glUniform3fv(lit.Uniform("uLampDir"), lamps, dir);
  }

  // Solid things nearest first, so that hidden surfaces fail the depth test before shading.
  for (Item& item : scene.solid) item.depth = (item.model.TransformPoint({0, 0, 0}) - cameraPosition_).Length();
  std::sort(scene.solid.begin(), scene.solid.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
  glDepthMask(GL_TRUE);
  DrawItems(lit, scene.solid, false);

  // The sky after the solid things, at the far end of the depth range, so that only the pixels
  // where it shows are coloured: each row's colour from the height of the view ray through it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  Mat4 inverse = viewProj.Inverse();
  float band[(kSkyRows + 1) * 2 * 5];
  for (int row = 0; row <= kSkyRows; ++row) {
    float y = -1.0f + 2.0f * static_cast<float>(row) / kSkyRows;
    engine::Vec3 a = Unproject(inverse, 0, y, -1), b = Unproject(inverse, 0, y, 1);
    engine::Vec3 dir = b - a;
    float up = dir.y / std::max(1e-6f, dir.Length());
    engine::Color c = up >= 0 ? MixColor(horizon, sky, std::pow(up, 0.6f)) : MixColor(horizon, ground, std::min(1.0f, -up * 4));
    for (int side = 0; side < 2; ++side) {
      float* v = band + (row * 2 + side) * 5;
      v[0] = side == 0 ? -1.0f : 1.0f, v[1] = y, v[2] = c.r, v[3] = c.g, v[4] = c.b;
    }
  }
  glUseProgram(sky_.id());
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof band, band);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, (kSkyRows + 1) * 2);

  glDepthFunc(GL_LESS);
  glUseProgram(lit.id());
  glBindVertexArray(vao_);

  // Translucent things and glowing zones, farthest first, without writing depth.
  for (Item& item : scene.translucent) item.depth = (item.model.TransformPoint({0, 0, 0}) - cameraPosition_).Length();
  std::sort(scene.translucent.begin(), scene.translucent.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawItems(lit, scene.translucent, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  drawn_ = scene.solid.size() + scene.translucent.size();
}

}  // namespace window
