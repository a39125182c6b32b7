#include "ui_icons.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace window {

namespace {

constexpr float kPi = 3.14159265f;

ImU32 Col(float r, float g, float b, float a = 1) {
  auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(byte(r), byte(g), byte(b), byte(a));
}

ImU32 Col(engine::Color c) { return Col(c.r, c.g, c.b, c.a); }

void Coin(ImDrawList& list, ImVec2 c, float r) {
  list.AddCircleFilled(ImVec2(c.x, c.y + r * 0.1f), r, Col(0, 0, 0, 0.35f), 32);
  list.AddCircleFilled(c, r, Col(0.8f, 0.52f, 0.06f), 32);
  list.AddCircleFilled(c, r * 0.84f, Col(1.0f, 0.8f, 0.2f), 32);
  list.AddCircle(c, r * 0.6f, Col(0.85f, 0.58f, 0.08f), 32, std::max(1.0f, r * 0.1f));
  // A glint at the top left.
  list.PathArcTo(c, r * 0.72f, kPi * 1.05f, kPi * 1.45f, 10);
  list.PathStroke(Col(1, 1, 0.85f, 0.9f), 0, std::max(1.0f, r * 0.1f));
}

void Badge(ImDrawList& list, const UiRect& r, engine::Color color) {
  ImVec2 c((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
  float w = r.x1 - r.x0, h = r.y1 - r.y0;
  if (w > h * 1.3f) {
    // A wide badge ("GO!"): a pill.
    float round = h / 2;
    list.AddRectFilled(ImVec2(r.x0, r.y0 + h * 0.06f), ImVec2(r.x1, r.y1 + h * 0.06f), Col(0, 0, 0, 0.35f * color.a), round);
    list.AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), Col(color), round);
    list.AddRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), Col(1, 1, 1, color.a), round, 0, std::max(2.0f, h * 0.06f));
    return;
  }
  float radius = std::min(w, h) / 2;
  list.AddCircleFilled(ImVec2(c.x, c.y + radius * 0.08f), radius, Col(0, 0, 0, 0.35f * color.a), 48);
  list.AddCircleFilled(c, radius, Col(color), 48);
  list.AddCircle(c, radius * 0.93f, Col(1, 1, 1, color.a), 48, std::max(2.0f, radius * 0.1f));
}

// A panel with a ribbon across its top edge (where its title sits), and for a win three stars.
void Banner(ImDrawList& list, const UiRect& r, engine::Color face, engine::Color band, float unit, bool stars) {
  const float h = r.y1 - r.y0;
  const float round = std::min(18.0f * unit, h * 0.1f);
  list.AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), Col(face), round);
  list.AddRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), Col(1, 1, 1, 0.18f * face.a), round, 0, std::max(1.0f, 3 * unit));
  const float top = r.y0 - h * 0.08f, bottom = r.y0 + h * 0.1f, over = 34 * unit;
  const ImU32 fold = Col(band.r * 0.6f, band.g * 0.6f, band.b * 0.6f);
  // The ribbon's ends fold behind it.
  list.AddTriangleFilled(ImVec2(r.x0 - over, bottom), ImVec2(r.x0, bottom), ImVec2(r.x0, bottom + 16 * unit), fold);
  list.AddTriangleFilled(ImVec2(r.x1 + over, bottom), ImVec2(r.x1, bottom + 16 * unit), ImVec2(r.x1, bottom), fold);
  list.AddRectFilled(ImVec2(r.x0 - over, top + 5 * unit), ImVec2(r.x1 + over, bottom + 5 * unit), Col(0, 0, 0, 0.3f), 6 * unit);
  list.AddRectFilled(ImVec2(r.x0 - over, top), ImVec2(r.x1 + over, bottom), Col(band), 6 * unit);
  list.AddRect(ImVec2(r.x0 - over, top), ImVec2(r.x1 + over, bottom), Col(1, 1, 1, 0.35f), 6 * unit, 0, std::max(1.0f, 2 * unit));
  if (!stars) return;
  // Three stars over the ribbon, the middle one higher.
  for (int i = -1; i <= 1; ++i) {
    float size = (i == 0 ? 40.0f : 30.0f) * unit;
    ImVec2 c((r.x0 + r.x1) / 2 + static_cast<float>(i) * 80 * unit, top - (i == 0 ? 30.0f : 18.0f) * unit);
    ImVec2 pts[10];
    for (int k = 0; k < 10; ++k) {
      float a = -kPi / 2 + static_cast<float>(k) * kPi / 5;
      float rad = k % 2 == 0 ? size : size * 0.45f;
      pts[k] = ImVec2(c.x + std::cos(a) * rad, c.y + std::sin(a) * rad);
    }
    for (int k = 0; k < 10; ++k) list.AddTriangleFilled(c, pts[k], pts[(k + 1) % 10], Col(1, 0.8f, 0.18f));
    list.AddPolyline(pts, 10, Col(0.7f, 0.45f, 0.05f), ImDrawFlags_Closed, std::max(1.0f, 2.5f * unit));
  }
}

// A padlock of `s` points round `c`: a shackle over a body with a keyhole; the keyhole in the
// metal's colour unless one is given.
void Padlock(ImDrawList& list, ImVec2 c, float s, ImU32 body, ImU32 metal, ImU32 keyhole = 0) {
  if (keyhole == 0) keyhole = metal;
  ImVec2 body0(c.x - s * 0.34f, c.y - s * 0.06f), body1(c.x + s * 0.34f, c.y + s * 0.4f);
  list.PathArcTo(ImVec2(c.x, c.y - s * 0.08f), s * 0.22f, kPi, 2 * kPi, 16);
  list.PathStroke(metal, 0, std::max(1.5f, s * 0.09f));
  list.AddRectFilled(body0, body1, body, s * 0.08f);
  list.AddRect(body0, body1, metal, s * 0.08f, 0, std::max(1.0f, s * 0.04f));
  list.AddCircleFilled(ImVec2(c.x, c.y + s * 0.12f), s * 0.06f, keyhole, 12);
  list.AddRectFilled(ImVec2(c.x - s * 0.025f, c.y + s * 0.12f), ImVec2(c.x + s * 0.025f, c.y + s * 0.27f), keyhole);
}

void Words(ImDrawList& list, ImFont* font, const char* text, ImVec2 centre, float size, ImU32 color) {
  if (font == nullptr) return;
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text);
  list.AddText(font, size, ImVec2(centre.x - extent.x / 2, centre.y - extent.y / 2), color, text);
}

// A triangle pointing at `angle` (0: right, pi/2: down), inside a circle of `r` round `c`.
void Arrow(ImDrawList& list, ImVec2 c, float r, float angle, ImU32 color) {
  ImVec2 p[3];
  for (int k = 0; k < 3; ++k) {
    float a = angle + static_cast<float>(k) * 2 * kPi / 3;
    p[k] = ImVec2(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
  }
  list.AddTriangleFilled(p[0], p[1], p[2], color);
}

}  // namespace

void DrawBackdrop(ImDrawList& list, const UiRect& r, engine::Color color) {
  const float edge = std::min(1.0f, color.a * 1.3f), middle = color.a * 0.85f;
  const float y = (r.y0 + r.y1) / 2;
  const ImU32 outer = Col(color.r, color.g, color.b, edge), inner = Col(color.r, color.g, color.b, middle);
  list.AddRectFilledMultiColor(ImVec2(r.x0, r.y0), ImVec2(r.x1, y), outer, outer, inner, inner);
  list.AddRectFilledMultiColor(ImVec2(r.x0, y), ImVec2(r.x1, r.y1), inner, inner, outer, outer);
}

void DrawSteeringWheel(ImDrawList& list, const UiRect& r, float degrees, bool held) {
  const ImVec2 c((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
  const float radius = std::min(r.x1 - r.x0, r.y1 - r.y0) / 2;
  if (radius <= 0) return;
  const ImU32 ink = held ? Col(0.75f, 0.75f, 0.75f) : Col(1, 1, 1, 0.95f);
  list.AddCircleFilled(c, radius, Col(ControlFace(false)), 48);
  // The wheel is drawn upright, then its vertices are turned about the centre: the picture has no
  // symmetry (spokes at 3, 6 and 9 o'clock, a mark at the top of the rim), so any angle reads,
  // a full lock of more than a turn included.
  const int first = list.VtxBuffer.Size;
  const float rim = radius * 0.8f;
  list.AddCircle(c, rim, ink, 48, radius * 0.16f);
  for (float dir : {-1.0f, 1.0f}) {
    // A side spoke, wide at the hub and a little below the centre line, as a car's.
    ImVec2 hubTop(c.x + dir * radius * 0.2f, c.y - radius * 0.08f), hubLow(c.x + dir * radius * 0.2f, c.y + radius * 0.2f);
    ImVec2 rimTop(c.x + dir * rim * 0.99f, c.y + radius * 0.02f), rimLow(c.x + dir * rim * 0.97f, c.y + radius * 0.2f);
    if (dir > 0) list.AddQuadFilled(hubTop, rimTop, rimLow, hubLow, ink);  // clockwise, for the smoothed edge
    else list.AddQuadFilled(hubTop, hubLow, rimLow, rimTop, ink);
  }
  list.AddRectFilled(ImVec2(c.x - radius * 0.07f, c.y), ImVec2(c.x + radius * 0.07f, c.y + rim), ink);
  list.AddCircleFilled(c, radius * 0.27f, ink, 32);
  list.AddCircleFilled(c, radius * 0.15f, Col(ControlFace(false)), 32);
  // The mark at the top of the rim, where a driver's hands sit with the wheels straight.
  list.PathArcTo(c, rim, kPi * 1.5f - 0.3f, kPi * 1.5f + 0.3f, 12);
  list.PathStroke(Col(kWheelMark), 0, radius * 0.2f);
  // Clockwise on the screen (y down) for a positive angle: a turn to the right.
  const float a = degrees * kPi / 180.0f;
  const float cs = std::cos(a), sn = std::sin(a);
  for (int i = first; i < list.VtxBuffer.Size; ++i) {
    ImVec2& p = list.VtxBuffer[i].pos;
    const float dx = p.x - c.x, dy = p.y - c.y;
    p = ImVec2(c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs);
  }
}

engine::Color ControlFace(bool held) {
  return held ? engine::Color{0.7f, 0.7f, 0.7f, 0.92f} : engine::Color{0.07f, 0.08f, 0.11f, 0.72f};
}

bool DrawSpriteIcon(ImDrawList& list, const std::string& icon, const UiRect& r, engine::Color color, float unit) {
  ImVec2 c((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
  float radius = std::min(r.x1 - r.x0, r.y1 - r.y0) / 2;
  if (icon == "coin") {
    Coin(list, c, radius);
    return true;
  }
  if (icon == "badge") {
    Badge(list, r, color);
    return true;
  }
  if (icon == "panel_win") {
    Banner(list, r, color, {0.13f, 0.52f, 0.25f, 1}, unit, true);
    return true;
  }
  if (icon == "panel_fail") {
    Banner(list, r, color, {0.68f, 0.12f, 0.1f, 1}, unit, false);
    return true;
  }
  if (icon == "lock") {
    // A white padlock on a disc of the sprite's colour, as on a locked level's tile.
    const float s = std::min(r.x1 - r.x0, r.y1 - r.y0);
    list.AddCircleFilled(ImVec2(c.x, c.y + s * 0.04f), s * 0.5f, Col(color), 32);
    Padlock(list, ImVec2(c.x, c.y + s * 0.02f), s * 0.76f, Col(1, 1, 1, color.a), Col(1, 1, 1, color.a), Col(0.1f, 0.1f, 0.12f, color.a));
    return true;
  }
  if (icon == "lock_tile") {
    // A locked level's tile: veiled in the sprite's colour, so that it reads as out of reach
    // beside the open ones, and a white padlock in its top right corner.
    const float s = std::min(r.x1 - r.x0, r.y1 - r.y0);
    list.AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), Col(color), std::min(14.0f * unit, s * 0.25f));
    const float lock = s * 0.42f;
    const ImVec2 at(r.x1 - lock * 0.55f, r.y0 + lock * 0.55f);
    list.AddCircleFilled(ImVec2(at.x, at.y + lock * 0.04f), lock * 0.52f, Col(0.05f, 0.06f, 0.08f, 0.85f), 32);
    Padlock(list, ImVec2(at.x, at.y + lock * 0.02f), lock * 0.8f, Col(1, 1, 1), Col(1, 1, 1), Col(0.1f, 0.1f, 0.12f));
    return true;
  }
  if (icon == "mode_parking" || icon == "mode_stunt") {
    // A mode's card: its colour, and its sign in the upper part, above the card's own words.
    float round = std::min(14.0f * unit, (r.y1 - r.y0) * 0.1f);
    list.AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), Col(color), round);
    list.AddRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), Col(color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, color.a), round, 0,
                 std::max(1.0f, 3 * unit));
    float s = std::min(r.x1 - r.x0, r.y1 - r.y0) * 0.42f;
    ImVec2 m(c.x, r.y0 + (r.y1 - r.y0) * 0.4f);
    const ImU32 white = Col(1, 1, 1, 0.95f * color.a);
    if (icon == "mode_parking") {
      // The parking sign: a white P in a rounded square.
      list.AddRect(ImVec2(m.x - s / 2, m.y - s / 2), ImVec2(m.x + s / 2, m.y + s / 2), white, s * 0.16f, 0, s * 0.07f);
      float stem = s * 0.11f, x0 = m.x - s * 0.2f, top = m.y - s * 0.3f, bottom = m.y + s * 0.3f;
      list.AddRectFilled(ImVec2(x0, top), ImVec2(x0 + stem, bottom), white);
      float bowl = s * 0.14f;
      list.PathArcTo(ImVec2(x0 + stem * 1.3f, top + bowl + stem / 2), bowl, -kPi / 2, kPi / 2, 16);
      list.PathStroke(white, 0, stem);
      list.AddRectFilled(ImVec2(x0, top), ImVec2(x0 + stem * 1.4f, top + stem), white);
      list.AddRectFilled(ImVec2(x0, top + 2 * bowl), ImVec2(x0 + stem * 1.4f, top + 2 * bowl + stem), white);
    } else {
      // A ramp, and the arc of a jump off it.
      ImVec2 foot(m.x - s * 0.75f, m.y + s * 0.35f), lip(m.x - s * 0.1f, m.y + s * 0.05f);
      list.AddTriangleFilled(foot, ImVec2(lip.x, foot.y), lip, white);
      for (int k = 0; k < 7; ++k) {
        float t0 = static_cast<float>(k) / 7, t1 = t0 + 0.5f / 7;
        auto at = [&](float t) {
          return ImVec2(lip.x + t * s * 0.85f, lip.y - std::sin(t * kPi) * s * 0.45f + t * t * s * 0.3f);
        };
        list.AddLine(at(t0), at(t1), white, std::max(1.5f, s * 0.05f));
      }
      list.AddRectFilled(ImVec2(m.x + s * 0.5f, m.y + s * 0.2f), ImVec2(m.x + s * 0.8f, m.y + s * 0.35f), white, s * 0.03f);
    }
    return true;
  }
  if (icon == "pill") {
    float round = (r.y1 - r.y0) / 2;
    list.AddRectFilled(ImVec2(r.x0, r.y0 + 4 * unit), ImVec2(r.x1, r.y1 + 4 * unit), Col(0, 0, 0, 0.3f * color.a), round);
    list.AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), Col(color), round);
    list.AddRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), Col(1, 1, 1, 0.8f * color.a), round, 0, std::max(1.0f, 3 * unit));
    return true;
  }
  return false;
}

void DrawControlIcon(ImDrawList& list, ImFont* font, vehicle::VehicleControl control, const UiRect& r, float unit, bool held) {
  const ImU32 ink = held ? Col(0.08f, 0.09f, 0.12f) : Col(1, 1, 1);
  const float w = r.x1 - r.x0, h = r.y1 - r.y0, s = std::min(w, h);
  const ImVec2 c((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
  const float line = std::max(1.5f, s * 0.06f);
  const float label = std::max(8.0f, std::min(30.0f * unit, s * 0.22f));
  auto pedal = [&](const char* word, float width) {
    // A pedal with grips above its word; held, it is pushed down and in, as a foot would.
    float pw = w * width * (held ? 0.92f : 1.0f), ph = h * (held ? 0.44f : 0.5f), top = r.y0 + h * (held ? 0.2f : 0.14f);
    ImVec2 a(c.x - pw / 2, top), b(c.x + pw / 2, top + ph);
    list.AddRect(a, b, ink, pw * 0.18f, 0, line);
    for (int k = 1; k <= 3; ++k) {
      float y = top + ph * static_cast<float>(k) / 4;
      list.AddLine(ImVec2(a.x + pw * 0.22f, y), ImVec2(b.x - pw * 0.22f, y), ink, line * 0.8f);
    }
    Words(list, font, word, ImVec2(c.x, r.y1 - h * 0.2f), label, ink);
  };
  switch (control) {
    case vehicle::VehicleControl::Throttle: pedal("GAS", 0.42f); break;
    case vehicle::VehicleControl::Brake: pedal("BRAKE", 0.6f); break;
    case vehicle::VehicleControl::SteerLeft: Arrow(list, c, s * 0.3f, kPi, ink); break;
    case vehicle::VehicleControl::SteerRight: Arrow(list, c, s * 0.3f, 0, ink); break;
    case vehicle::VehicleControl::Handbrake:
      list.AddCircle(c, s * 0.3f, ink, 32, line);
      list.PathArcTo(c, s * 0.4f, kPi * 0.75f, kPi * 1.25f, 8);
      list.PathStroke(ink, 0, line);
      list.PathArcTo(c, s * 0.4f, -kPi * 0.25f, kPi * 0.25f, 8);
      list.PathStroke(ink, 0, line);
      Words(list, font, "P", c, s * 0.38f, ink);
      break;
    case vehicle::VehicleControl::GearUp:
    case vehicle::VehicleControl::GearDown: {
      bool up = control == vehicle::VehicleControl::GearUp;
      Arrow(list, ImVec2(c.x, c.y - h * (up ? 0.1f : 0.04f)), s * 0.2f, up ? -kPi / 2 : kPi / 2, ink);
      Words(list, font, up ? "GEAR +" : "GEAR -", ImVec2(c.x, r.y1 - h * 0.2f), label * 0.9f, ink);
      break;
    }
    case vehicle::VehicleControl::Headlights: {
      // A lamp throwing three beams to the right.
      float lr = s * 0.2f;
      ImVec2 lc(c.x - s * 0.1f, c.y);
      list.PathArcTo(lc, lr, -kPi / 2, kPi / 2, 12);
      list.PathFillConvex(ink);
      list.AddRectFilled(ImVec2(lc.x - lr * 0.3f, lc.y - lr), ImVec2(lc.x, lc.y + lr), ink);
      for (int k = -1; k <= 1; ++k) {
        float y = c.y + static_cast<float>(k) * lr * 0.7f;
        list.AddLine(ImVec2(lc.x + lr * 1.3f, y), ImVec2(lc.x + lr * 2.4f, y + static_cast<float>(k) * lr * 0.25f), ink, line);
      }
      break;
    }
    case vehicle::VehicleControl::Indicators:
      Arrow(list, ImVec2(c.x - s * 0.17f, c.y), s * 0.17f, kPi, ink);
      Arrow(list, ImVec2(c.x + s * 0.17f, c.y), s * 0.17f, 0, ink);
      break;
    case vehicle::VehicleControl::CameraView: {
      float bw = s * 0.56f, bh = s * 0.38f;
      ImVec2 a(c.x - bw / 2, c.y - bh / 2 + s * 0.04f), b(c.x + bw / 2, c.y + bh / 2 + s * 0.04f);
      list.AddRectFilled(ImVec2(c.x - bw * 0.2f, a.y - s * 0.09f), ImVec2(c.x + bw * 0.12f, a.y + 1), ink, s * 0.03f);
      list.AddRect(a, b, ink, s * 0.06f, 0, line);
      list.AddCircle(ImVec2(c.x, (a.y + b.y) / 2), bh * 0.3f, ink, 24, line);
      break;
    }
  }
}

}  // namespace window
