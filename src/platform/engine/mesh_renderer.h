#pragma once
// What a window draws of an object: a mesh of the asset folder (meshes/NAME.glb, made by the asset
// generator at its own size in the object's local units), or a simple shape in the object's local
// space, with a material. Headless runs keep the data only and never read a mesh file; the game
// swaps materials and hides renderers through it.
#include <memory>

#include "assets.h"
#include "component.h"
#include "math.h"
#include "type_registry.h"

namespace engine {

// Box: a cuboid of `size`. Cylinder: axis along local x (wheels), diameter size.y, length size.x.
// Sphere: an ellipsoid filling `size`. Wedge: a ramp rising along +z from height 0 at z = -size.z/2
// to size.y at z = +size.z/2, bottom at -size.y/2. Plane: a flat quad of size.x by size.z at y = 0.
enum class MeshShape { Box, Cylinder, Sphere, Wedge, Plane };

class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  // The mesh drawn in place of the shape; empty, or a mesh a window cannot read: the shape.
  // Its parts named "main" take `material`, others the catalog's material of their name.
  std::string mesh;
  std::shared_ptr<Material> material;
  Vec3 size{1, 1, 1};    // local units, before the transform's scale
  Vec3 center{0, 0, 0};  // offset of the shape's centre in local units
  // Drawn unlit and translucent, as a glowing zone (parking spots, checkpoints).
  bool glow = false;
  // Whether it shades what lies beyond it from the sun (a room seen from inside does not).
  bool castShadows = true;

  void SetMaterial(std::shared_ptr<Material> m) { material = std::move(m); }

  template <class B>
  static void Describe(B& t) {
    t.Field("shape", &MeshRenderer::shape);
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("material", &MeshRenderer::material);
    t.Field("size", &MeshRenderer::size);
    t.Field("center", &MeshRenderer::center);
    t.Field("glow", &MeshRenderer::glow);
    t.Field("castShadows", &MeshRenderer::castShadows);
  }
};

enum class LightType { Directional, Point, Spot };

// A light; a directional one shines along the object's forward (+z) axis, a spot light from the
// object's position along it within `spotAngle` degrees.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;

  template <class B>
  static void Describe(B& t) {
    t.Field("type", &Light::type);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
  }
};

}  // namespace engine

template <>
struct engine::EnumTraits<engine::MeshShape> {
  static const EnumInfo& Info();
};
template <>
struct engine::EnumTraits<engine::LightType> {
  static const EnumInfo& Info();
};
