/*
 * Keeps the meshes the window draws as vertex and index buffers on the GPU. Init builds the simple
 * shapes up front; Find loads a named .glb file the first time it is asked for and answers from
 * the map afterwards. Both roads end in Upload, which fixes one vertex layout for all of them, and
 * both bring triangles into the same corner order first. An OpenGL context must be current from
 * Init until the destructor has run.
 */
#include "mesh_cache.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/log.h"
#include "mesh_shapes.h"

namespace window {

namespace {

// Clamped first, so that the cast cannot overflow, and rounded by the added half: 0.5 becomes 128
// and 1 becomes 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Puts every triangle's corners in the order that faces its vertices' normals, the order the
// window's meshes share (their corners' cross product points out of the solid).
void FaceOutwards(const std::vector<MeshVertex>& v, std::vector<uint32_t>& indices) {
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const MeshVertex &a = v[indices[t]], &b = v[indices[t + 1]], &c = v[indices[t + 2]];
    float ex = b.px - a.px, ey = b.py - a.py, ez = b.pz - a.pz;
    float fx = c.px - a.px, fy = c.py - a.py, fz = c.pz - a.pz;
    float cx = ey * fz - ez * fy, cy = ez * fx - ex * fz, cz = ex * fy - ey * fx;
    float nx = a.nx + b.nx + c.nx, ny = a.ny + b.ny + c.ny, nz = a.nz + b.nz + c.nz;
    // A negative dot product means the corners' cross product points against the summed normals;
    // swapping two corners reverses it. A triangle without area gives 0 and stays as it is.
    if (cx * nx + cy * ny + cz * nz < 0) std::swap(indices[t + 1], indices[t + 2]);
  }
}

}  // namespace

MeshCache::~MeshCache() {
  auto release = [](GpuMesh& m) {
    if (m.ibo != 0) glDeleteBuffers(1, &m.ibo);
    if (m.vbo != 0) glDeleteBuffers(1, &m.vbo);
    if (m.vao != 0) glDeleteVertexArrays(1, &m.vao);
  };
  for (GpuMesh& m : shapes_) release(m);
  // Names that failed to load have a null entry, which holds no buffers to delete.
  for (auto& [name, m] : meshes_)
    if (m) release(*m);
}

std::string MeshCache::Init() {
  for (int s = 0; s < 5; ++s) {
    std::vector<ShapeVertex> shape = BuildShape(static_cast<engine::MeshShape>(s));
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    for (const ShapeVertex& p : shape) {
      // Each corner gets a vertex of its own, so the indices simply count 0, 1, 2 and so on.
      // Texture coordinates are zero and the vertex colour is white.
      indices.push_back(static_cast<uint32_t>(vertices.size()));
      vertices.push_back(MeshVertex{p.px, p.py, p.pz, p.nx, p.ny, p.nz, 0, 0, 255, 255, 255, 255});
    }
    FaceOutwards(vertices, indices);
    shapes_[s] = Upload(vertices, indices, {MeshPart{"main", 0, static_cast<GLsizei>(indices.size())}});
    shapes_[s].shape = true;
    // The bounds are set to the unit cube round the origin, not measured from the vertices as Find
    // does.
    shapes_[s].lo = {-0.5f, -0.5f, -0.5f};
    shapes_[s].hi = {0.5f, 0.5f, 0.5f};
    if (shapes_[s].vao == 0) return "cannot upload the simple shapes";
  }
  return "";
}

// The pointer stays good as long as the cache does, since each mesh has its own allocation and
// entries are not removed. Null means that the caller draws the renderer's shape.
const GpuMesh* MeshCache::Find(const std::string& name) {
  auto it = meshes_.find(name);
  if (it != meshes_.end()) return it->second.get();
  // The entry is made before loading, so a failure leaves a null behind. Later calls return that
  // null at once, without reading the file or logging again.
  std::unique_ptr<GpuMesh>& slot = meshes_[name];
  // Names are plain file names inside the mesh folder; anything else is a fault of the scene.
  bool plain = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." &&
               name != "..";
  if (!plain) {
    engine::Log::Error("mesh \"" + name + "\": not a mesh name; the renderer's shape is drawn instead");
    return nullptr;
  }
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<MeshPart> parts;
  std::filesystem::path file = folder_ / (name + ".glb");
  if (std::string error = Read(file, vertices, indices, parts); !error.empty()) {
    engine::Log::Error(file.string() + ": " + error + "; the renderer's shape is drawn instead");
    return nullptr;
  }
  auto mesh = std::make_unique<GpuMesh>(Upload(vertices, indices, std::move(parts)));
  // Starts inside out so that the first vertex sets both ends. Read fails on a mesh without
  // triangles, so there is at least one vertex to measure.
  engine::Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (const MeshVertex& v : vertices) {
    lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
    hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
  }
  mesh->lo = lo, mesh->hi = hi;
  slot = std::move(mesh);
  return slot.get();
}

std::string MeshCache::Read(const std::filesystem::path& file, std::vector<MeshVertex>& vertices,
                            std::vector<uint32_t>& indices, std::vector<MeshPart>& parts) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return "no such mesh file";
  // The importer owns the scene, which is gone when this function returns; everything kept is
  // therefore copied into the output vectors.
  Assimp::Importer importer;
  // The file's own texture coordinates (metres, v down), its own normals where it has them.
  const aiScene* scene = importer.ReadFile(file.string(), aiProcess_Triangulate | aiProcess_PreTransformVertices |
                                                              aiProcess_GenSmoothNormals | aiProcess_FlipUVs |
                                                              aiProcess_SortByPType);
  if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || scene->mRootNode == nullptr)
    return std::string("cannot read the mesh (") + importer.GetErrorString() + ")";
  // The node transforms are already applied to the vertices by aiProcess_PreTransformVertices, so
  // the meshes can be read as a flat list without walking the node tree.
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    // aiProcess_SortByPType puts points and lines into meshes of their own, which are passed over
    // here.
    if ((mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) == 0 || mesh->mNumVertices == 0) continue;
    // The name for a part whose material is missing or unnamed, the same one the simple shapes
    // use.
    std::string material = "main";
    if (mesh->mMaterialIndex < scene->mNumMaterials) {
      aiString name;
      if (scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_NAME, name) == AI_SUCCESS && name.length > 0)
        material = name.C_Str();
    }
    // Face indices count from 0 in each mesh, while all meshes share one vertex list. With 24
    // vertices already stored, a face 0, 1, 2 is written as 24, 26, 25.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
      // glTF is right-handed: mirroring x brings it into the engine's axes.
      const aiVector3D& p = mesh->mVertices[i];
      aiVector3D n = mesh->HasNormals() ? mesh->mNormals[i] : aiVector3D(0, 1, 0);
      aiVector3D uv = mesh->HasTextureCoords(0) ? mesh->mTextureCoords[0][i] : aiVector3D(0, 0, 0);
      aiColor4D c = mesh->HasVertexColors(0) ? mesh->mColors[0][i] : aiColor4D(1, 1, 1, 1);
      vertices.push_back(MeshVertex{-p.x, p.y, p.z, -n.x, n.y, n.z, uv.x, uv.y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    }
    // `first` counts indices, not bytes; the count is filled in once the faces are added.
    MeshPart part{material, static_cast<GLsizei>(indices.size()), 0};
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices != 3) continue;
      // The mirror turns the file's counter-clockwise corners the other way round.
      indices.push_back(base + face.mIndices[0]);
      indices.push_back(base + face.mIndices[2]);
      indices.push_back(base + face.mIndices[1]);
    }
    part.count = static_cast<GLsizei>(indices.size()) - part.first;
    if (part.count > 0) parts.push_back(part);
  }
  if (parts.empty()) return "the mesh has no triangles";
  return "";
}

// The vertex array records the index buffer and the attribute setup, so it is bound before them.
// The caller keeps the returned handles, and the cache's destructor deletes them.
GpuMesh MeshCache::Upload(const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices, std::vector<MeshPart> parts) {
  GpuMesh m;
  m.parts = std::move(parts);
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  // Each of these calls also ties the attribute to the buffer bound to GL_ARRAY_BUFFER at that
  // moment, so the vertex buffer must still be bound here.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, u)));
  glEnableVertexAttribArray(3);
  // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, r)));
  // The per-instance attributes: their buffer and offsets are given as each batch is drawn.
  for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + 9; ++a) {
    glEnableVertexAttribArray(a);
    // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
    glVertexAttribDivisor(a, 1);
  }
  // Unbound so that a later index buffer binding does not change this mesh's vertex array.
  glBindVertexArray(0);
  return m;
}

}  // namespace window
