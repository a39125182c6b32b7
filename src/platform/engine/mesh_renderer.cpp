/*
 * Builds each enum's table of names and values once, on first use, and returns that same instance
 * afterwards.
 */
#include "mesh_renderer.h"

const engine::EnumInfo& engine::EnumTraits<engine::MeshShape>::Info() {
  static const EnumInfo info{"MeshShape", {{"Box", 0}, {"Cylinder", 1}, {"Sphere", 2}, {"Wedge", 3}, {"Plane", 4}}};
  return info;
}

const engine::EnumInfo& engine::EnumTraits<engine::LightType>::Info() {
  static const EnumInfo info{"LightType", {{"Directional", 0}, {"Point", 1}, {"Spot", 2}}};
  return info;
}
