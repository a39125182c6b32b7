#include "world_text.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace window {

namespace {

// Into linear light, as the 3D view's shaders read colours (see shaders.h).
float Linear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c * c;
}

// The next character of UTF-8 text and the bytes it takes (a broken sequence is one '?').
int NextChar(const char* s, const char* end, unsigned int& c) {
  const auto b = static_cast<unsigned char>(*s);
  int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || end - s < n) {
    c = '?';
    return 1;
  }
  c = n == 1 ? b : b & (0x7f >> n);
  for (int i = 1; i < n; ++i) {
    const auto k = static_cast<unsigned char>(s[i]);
    if ((k >> 6) != 2) {
      c = '?';
      return 1;
    }
    c = (c << 6) | (k & 0x3f);
  }
  if (c > 0xffff) c = '?';
  return n;
}

}  // namespace

void WorldText::Layout(const engine::Text& text, const Mat4& world, const engine::Vec3& box, const engine::Vec3& centre,
                       const engine::Vec3& camera, ImFont& font, std::vector<Vertex>& out) {
  if (text.text.empty() || text.color.a <= 0 || box.x <= 0 || box.y <= 0) return;
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    size_t end = text.text.find('\n', start);
    lines.push_back(text.text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const float px = font.FontSize;
  float widest = 1;
  for (const std::string& line : lines) widest = std::max(widest, font.CalcTextSizeA(px, 1e9f, 0, line.c_str()).x);
  // As large as fits: 62 % of the box's height for all lines, 90 % of its width for the widest.
  const float lineHeight = box.y * 0.62f / static_cast<float>(lines.size());
  const float scale = std::min(lineHeight / px, box.x * 0.9f / widest);
  // The face towards the camera, read left to right from there.
  Mat4 inverse = world.Inverse();
  engine::Vec3 seen = inverse.TransformPoint(camera);
  const bool front = seen.z > centre.z;
  const float side = front ? -1.0f : 1.0f;  // which way local x runs for the reader
  const float z = centre.z + (front ? 1.0f : -1.0f) * (box.z / 2 + 0.02f);
  const float r = Linear(text.color.r), g = Linear(text.color.g), b = Linear(text.color.b);
  const float blockHeight = px * scale * static_cast<float>(lines.size());
  float top = centre.y + blockHeight / 2;
  for (const std::string& line : lines) {
    float width = font.CalcTextSizeA(px, 1e9f, 0, line.c_str()).x * scale;
    float pen = -width / 2;
    // A dark copy a little down and to the right first, so the words read on any background.
    for (int pass = 0; pass < 2; ++pass) {
      float shift = pass == 0 ? px * scale * 0.06f : 0.0f;
      float cr = pass == 0 ? 0 : r, cg = pass == 0 ? 0 : g, cb = pass == 0 ? 0 : b;
      float ca = text.color.a * (pass == 0 ? 0.55f : 1.0f);
      float x = pen;
      const char* s = line.c_str();
      const char* end = s + line.size();
      while (s < end) {
        unsigned int c = 0;
        int used = NextChar(s, end, c);
        s += used;
        const ImFontGlyph* glyph = font.FindGlyph(static_cast<ImWchar>(c));
        if (glyph == nullptr) continue;
        if (glyph->Visible) {
          float x0 = x + glyph->X0 * scale + shift, x1 = x + glyph->X1 * scale + shift;
          float y0 = top - glyph->Y0 * scale - shift, y1 = top - glyph->Y1 * scale - shift;
          auto corner = [&](float lx, float ly, float u, float v) {
            engine::Vec3 p = world.TransformPoint({centre.x + side * lx, ly, z});
            out.push_back(Vertex{p.x, p.y, p.z, u, v, cr, cg, cb, ca});
          };
          corner(x0, y0, glyph->U0, glyph->V0);
          corner(x1, y0, glyph->U1, glyph->V0);
          corner(x1, y1, glyph->U1, glyph->V1);
          corner(x0, y0, glyph->U0, glyph->V0);
          corner(x1, y1, glyph->U1, glyph->V1);
          corner(x0, y1, glyph->U0, glyph->V1);
        }
        x += glyph->AdvanceX * scale;
      }
    }
    top -= px * scale;
  }
}

}  // namespace window
