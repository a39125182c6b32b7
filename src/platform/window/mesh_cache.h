#pragma once
// The meshes on the GPU: the simple shapes, and the asset folder's glTF meshes (meshes/NAME.glb)
// read with assimp the first time a renderer names one. A mesh that cannot be read is reported
// once and drawn as its renderer's shape from then on.
#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh_renderer.h"

namespace window {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;           // metres across the face (meshes), or unused (shapes)
  uint8_t r, g, b, a;   // the vertex's colour, multiplying the material's
};

struct MeshPart {
  std::string material;  // "main": the renderer's material; else a catalog material's name
  GLsizei first = 0;     // in indices
  GLsizei count = 0;
};

// Per-instance attributes, from location 4: the model matrix (4 x vec4), the normal matrix
// (3 x vec3), the colour (linear, with alpha) and the surface's gloss, emission, glass and spare.
struct Instance {
  float model[16];
  float normal[9];
  float color[4];
  float params[4];
};
constexpr GLuint kFirstInstanceAttribute = 4;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::vector<MeshPart> parts;
  engine::Vec3 lo, hi;   // bounds, in the mesh's own units
  bool shape = false;    // a simple shape: texture coordinates come from its position
};

class MeshCache {
 public:
  explicit MeshCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;
  ~MeshCache();

  // Builds the shapes; an error text, or empty.
  std::string Init();
  const GpuMesh& Shape(engine::MeshShape shape) const { return shapes_[static_cast<int>(shape) % 5]; }
  // The named mesh, read on first use; null when it cannot be read.
  const GpuMesh* Find(const std::string& name);

  // Reads a glTF binary into vertices and parts, mirrored into the engine's left-handed axes;
  // an error text, or empty. Public for tests.
  static std::string Read(const std::filesystem::path& file, std::vector<MeshVertex>& vertices,
                          std::vector<uint32_t>& indices, std::vector<MeshPart>& parts);

 private:
  GpuMesh Upload(const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices, std::vector<MeshPart> parts);

  std::filesystem::path folder_;
  GpuMesh shapes_[5];
  std::map<std::string, std::unique_ptr<GpuMesh>, std::less<>> meshes_;  // null: could not be read
};

}  // namespace window
