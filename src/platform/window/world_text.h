#pragma once
// Words on objects in the 3D view (hit messages, signs): an object's text is laid in the plane
// of its local x and y axes, fitted into its box (its renderer's size, else its own size), on
// the face towards the camera and reading left to right from there. An object that turns to the
// camera (a hit message) thus always faces it.
#include <epoxy/gl.h>

#include <vector>

#include "engine/engine.h"
#include "mat4.h"

struct ImFont;

namespace window {

class WorldText {
 public:
  struct Vertex {
    float x, y, z, u, v, r, g, b, a;
  };

  // The glyph quads of `text` on an object placed by `world` with the box `box` (local units,
  // centred on `centre`), seen from `camera`; appended to `out` as triangles. Linear colours.
  static void Layout(const engine::Text& text, const Mat4& world, const engine::Vec3& box, const engine::Vec3& centre,
                     const engine::Vec3& camera, ImFont& font, std::vector<Vertex>& out);
};

}  // namespace window
