#pragma once
// The simple shapes objects are drawn with, as triangles of position and normal in a unit
// volume centred on the origin (see engine::MeshShape for each shape's extent).
#include <vector>

#include "engine/mesh_renderer.h"

namespace window {

struct ShapeVertex {
  float px, py, pz;
  float nx, ny, nz;
};

// The triangle list of one shape of unit size.
std::vector<ShapeVertex> BuildShape(engine::MeshShape shape);

}  // namespace window
