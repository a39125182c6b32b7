/*
 * Builds each simple shape as a plain triangle list, three vertices a triangle with no index
 * buffer. BuildShape picks one builder; the flat-faced ones go through Quad and FlatTri, which
 * work out a face normal, while Cylinder and Sphere append smooth normals themselves.
 */
#include "mesh_shapes.h"

#include <cmath>

namespace window {

namespace {

constexpr float kPi = 3.14159265f;

struct V3 {
  float x, y, z;
};

V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Normalized(V3 a) {
  float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  // A triangle without area has a zero cross product; up is returned instead of dividing by zero.
  return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : V3{0, 1, 0};
}

void Tri(std::vector<ShapeVertex>& out, V3 a, V3 b, V3 c, V3 n) {
  for (V3 p : {a, b, c}) out.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
}
// A flat triangle with the normal of its plane; the winding does not matter (no culling).
void FlatTri(std::vector<ShapeVertex>& out, V3 a, V3 b, V3 c, V3 outward) {
  V3 n = Normalized(Cross(Sub(b, a), Sub(c, a)));
  // Only the sign against `outward` counts, so the hint need not be unit length: the slope passes
  // {0, 1, -1}. The normal flips; the corners keep their order.
  if (n.x * outward.x + n.y * outward.y + n.z * outward.z < 0) n = {-n.x, -n.y, -n.z};
  Tri(out, a, b, c, n);
}
// The corners must run round the edge in order, since a-c is the diagonal both triangles share.
void Quad(std::vector<ShapeVertex>& out, V3 a, V3 b, V3 c, V3 d, V3 outward) {
  FlatTri(out, a, b, c, outward);
  FlatTri(out, a, c, d, outward);
}

void Box(std::vector<ShapeVertex>& out) {
  const float h = 0.5f;
  Quad(out, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  Quad(out, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  Quad(out, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  Quad(out, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  Quad(out, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  Quad(out, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
}

// Axis along x, diameter 1 in y and z, length 1; rims are drawn as flat caps.
void Cylinder(std::vector<ShapeVertex>& out) {
  const int n = 20;
  for (int i = 0; i < n; ++i) {
    // Each of the 20 slices adds 12 vertices, six of side and six of caps: 240 in all.
    float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
    V3 p0{0, 0.5f * std::cos(a0), 0.5f * std::sin(a0)}, p1{0, 0.5f * std::cos(a1), 0.5f * std::sin(a1)};
    // Radial normals shade the side as round; the caps repeat the rim points with flat normals,
    // which keeps the edge sharp.
    V3 n0{0, std::cos(a0), std::sin(a0)}, n1{0, std::cos(a1), std::sin(a1)};
    V3 l0{-0.5f, p0.y, p0.z}, r0{0.5f, p0.y, p0.z}, l1{-0.5f, p1.y, p1.z}, r1{0.5f, p1.y, p1.z};
    out.push_back({l0.x, l0.y, l0.z, n0.x, n0.y, n0.z});
    out.push_back({r0.x, r0.y, r0.z, n0.x, n0.y, n0.z});
    out.push_back({r1.x, r1.y, r1.z, n1.x, n1.y, n1.z});
    out.push_back({l0.x, l0.y, l0.z, n0.x, n0.y, n0.z});
    out.push_back({r1.x, r1.y, r1.z, n1.x, n1.y, n1.z});
    out.push_back({l1.x, l1.y, l1.z, n1.x, n1.y, n1.z});
    Tri(out, {0.5f, 0, 0}, r0, r1, {1, 0, 0});
    Tri(out, {-0.5f, 0, 0}, l1, l0, {-1, 0, 0});
  }
}

void Sphere(std::vector<ShapeVertex>& out) {
  const int rings = 12, segments = 20;
  auto at = [](int ring, int seg) {
    // Ring 0 is the top pole and ring 12 the bottom one, so in those two bands one triangle of
    // each pair shrinks to nothing.
    float theta = kPi * ring / rings, phi = 2 * kPi * seg / segments;
    return V3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
  };
  auto put = [&](V3 n) { out.push_back({0.5f * n.x, 0.5f * n.y, 0.5f * n.z, n.x, n.y, n.z}); };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      V3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      put(a), put(b), put(c);
      put(a), put(c), put(d);
    }
}

// A ramp rising along +z: height 0 at the back (z = -0.5), full height at the front.
void Wedge(std::vector<ShapeVertex>& out) {
  const float h = 0.5f;
  V3 bl{-h, -h, -h}, br{h, -h, -h}, fl{-h, -h, h}, fr{h, -h, h}, tl{-h, h, h}, tr{h, h, h};
  Quad(out, bl, br, fr, fl, {0, -1, 0});       // bottom
  Quad(out, fl, fr, tr, tl, {0, 0, 1});        // front face
  Quad(out, bl, tl, tr, br, {0, 1, -1});       // the slope
  FlatTri(out, bl, fl, tl, {-1, 0, 0});        // sides
  FlatTri(out, br, tr, fr, {1, 0, 0});
}

void Plane(std::vector<ShapeVertex>& out) {
  const float h = 0.5f;
  // One face at y = 0, with no underside.
  Quad(out, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
}

}  // namespace

// A value outside the enumerators matches no case and gives an empty list.
std::vector<ShapeVertex> BuildShape(engine::MeshShape shape) {
  std::vector<ShapeVertex> out;
  switch (shape) {
    case engine::MeshShape::Box: Box(out); break;
    case engine::MeshShape::Cylinder: Cylinder(out); break;
    case engine::MeshShape::Sphere: Sphere(out); break;
    case engine::MeshShape::Wedge: Wedge(out); break;
    case engine::MeshShape::Plane: Plane(out); break;
  }
  return out;
}

}  // namespace window
