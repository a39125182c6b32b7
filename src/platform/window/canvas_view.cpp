/*
 * Turns the engine's laid-out elements into Dear ImGui draw calls, one pass over the layout per
 * frame. Draw fixes the frame's fit, window rectangle and font in members, and DrawElement relies
 * on them, so it can't be used before Draw has set them. For each element it sets a clip, paints
 * the image, slider and text parts its object happens to have, and notes the rectangle. RectOf
 * answers from those notes, which hold until the next Draw clears them. Later elements cover
 * earlier ones, so the layout's order is the stacking order.
 */
#include "canvas_view.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/engine_world.h"
#include "engine/event_system.h"
#include "ui_icons.h"
#include "vehicle/vehicle.h"

namespace window {

using engine::GameObject;

namespace {

ImU32 ToImColor(engine::Color c) {
  // Adding 0.5 rounds to the nearest step, so 0.5 becomes 128. Clamping comes first because
  // IM_COL32 shifts the channels into one integer, where a value above 255 would spill into its
  // neighbour.
  auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

engine::Color Shade(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

engine::Color Mix(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Splits a text into the lines that fit `width` points (no limit when width <= 0); explicit
// line breaks are kept.
std::vector<std::string> WrapLines(ImFont* font, float size, const std::string& text, float width) {
  std::vector<std::string> lines;
  float scale = size / font->FontSize;
  size_t start = 0;
  // The test is <= so that a text ending in a line break still yields its empty last line: "a\n"
  // gives "a" and an empty line. Each pass handles one paragraph and then steps over its line
  // break.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const char* b = text.data() + start;
    const char* e = text.data() + end;
    if (b == e) lines.emplace_back();
    while (b < e) {
      const char* cut = width > 0 ? font->CalcWordWrapPositionA(scale, b, e, width) : e;
      if (cut == b) cut = b + 1;  // a word wider than the line still advances
      std::string line(b, cut);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
      b = cut;
      while (b < e && *b == ' ') ++b;
    }
    start = end + 1;
  }
  return lines;
}

void DrawText(ImDrawList& list, ImFont* font, const engine::Text& text, const UiRect& r, float pointsPerUnit) {
  if (text.text.empty() || text.color.a <= 0) return;
  float size = std::max(4.0f, text.fontSize * pointsPerUnit);
  float width = r.x1 - r.x0;
  // A rectangle no wider than one letter's height is taken as having no usable width: the text
  // then stays unwrapped instead of breaking into a column of single letters.
  std::vector<std::string> lines = WrapLines(font, size, text.text, width > size ? width : 0);
  float lineHeight = size * 1.15f;
  // Centres the whole block, then moves down by half the spare line spacing so that the letters
  // themselves are centred. One line of size 20 in a rectangle from 0 to 100 has a line height of
  // 23, so y = 50 - 11.5 + 1.5 = 40 and the letters fill 40 to 60.
  float y = (r.y0 + r.y1) / 2 - lineHeight * static_cast<float>(lines.size()) / 2 + (lineHeight - size) / 2;
  float shadow = std::max(1.0f, size / 18.0f);
  engine::Color under{0, 0, 0, 0.55f * text.color.a};
  for (const std::string& line : lines) {
    float w = font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x;
    float x = text.alignment == engine::TextAlignment::Left    ? r.x0
              : text.alignment == engine::TextAlignment::Right ? r.x1 - w
                                                               : (r.x0 + r.x1 - w) / 2;
    list.AddText(font, size, ImVec2(x + shadow, y + shadow), ToImColor(under), line.c_str());
    list.AddText(font, size, ImVec2(x, y), ToImColor(text.color), line.c_str());
    y += lineHeight;
  }
}

}  // namespace

ScreenFit ScreenFit::For(float width, float height) {
  ScreenFit f;
  // The smaller ratio wins, so the whole screen stays visible and the spare room is split into
  // equal bars. A 960 x 600 window gives k = min(0.5, 0.556) = 0.5, x = 0 and y = (600 - 540) / 2
  // = 30.
  f.k = std::min(width / engine::kScreenWidth, height / engine::kScreenHeight);
  f.x = (width - engine::kScreenWidth * f.k) / 2;
  f.y = (height - engine::kScreenHeight * f.k) / 2;
  return f;
}

void CanvasView::Draw(engine::EngineWorld& world, ImDrawList& list, ImFont* font, float width, float height) {
  // The symbol table is read again only when the world's asset folder changes, which keeps file
  // access out of ordinary frames.
  if (world.assetFolder() != lookFolder_) {
    lookFolder_ = world.assetFolder();
    look_.Load(lookFolder_ / "resources" / "look.json");
  }
  fit_ = ScreenFit::For(width, height);
  window_ = UiRect{0, 0, width, height};
  font_ = font;
  drawn_.clear();
  for (const engine::UiElement& e : world.events().layout().elements()) DrawElement(world, e, list);
}

void CanvasView::DrawElement(engine::EngineWorld& world, const engine::UiElement& e, ImDrawList& list) {
  GameObject* object = e.object.Get();
  if (object == nullptr) return;
  GameObject& o = *object;
  UiRect clip = fit_.ToWindow(e.clip).Intersect(window_);
  // A canvas's own background and a backdrop cover the whole window, bars included.
  bool whole = e.kind != engine::UiElement::Kind::Node;
  UiRect rect = whole ? window_ : fit_.ToWindow(e.rect);
  float unit = e.unit() * fit_.k;
  // An element clipped away entirely leaves before it is noted, so RectOf reports it as not drawn.
  // From the push below on, each way out has to pop the clip again, or it would stay in force for
  // later elements.
  if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
  list.PushClipRect(ImVec2(clip.x0, clip.y0), ImVec2(clip.x1, clip.y1), false);
  if (e.kind == engine::UiElement::Kind::Backdrop) {
    if (auto* backdrop = o.GetComponent<engine::Backdrop>(); backdrop != nullptr && backdrop->color.a > 0.004f)
      DrawBackdrop(list, rect, backdrop->color);
    list.PopClipRect();
    return;
  }
  // The rectangle is kept unclipped, so RectOf may return an area reaching beyond what is visible.
  // Backdrops have returned by now and are never noted.
  drawn_.emplace_back(e.object, rect);
  float w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
  auto* image = o.GetComponent<engine::Image>();
  auto* button = o.GetComponent<engine::Button>();
  auto* held = o.GetComponent<vehicle::VehicleButton>();
  auto* wheel = o.GetComponent<vehicle::SteeringWheel>();
  if (image != nullptr && image->enabled()) {
    engine::Color c = image->sprite ? Mix(image->color, image->sprite->color) : image->color;
    if (button != nullptr) {
      ImVec2 mouse = ImGui::GetIO().MousePos;
      bool hover = rect.Contains({mouse.x, mouse.y});
      // A disabled button ignores both press and hover. Its colour is drawn towards grey: a
      // channel of 1 becomes 0.7 and a channel of 0 becomes 0.2.
      if (!button->CanPress()) c = {c.r * 0.5f + 0.2f, c.g * 0.5f + 0.2f, c.b * 0.5f + 0.2f, c.a * 0.8f};
      else if (world.events().Pressed(o)) c = Shade(c, 0.72f);
      else if (hover) c = {std::min(1.0f, c.r * 1.15f + 0.03f), std::min(1.0f, c.g * 1.15f + 0.03f), std::min(1.0f, c.b * 1.15f + 0.03f), c.a};
    }
    // Driving controls: a translucent dark face with a white symbol, light while held.
    if (held != nullptr) c = ControlFace(held->pressed);
    // The zero alpha set here fails both tests further down, so neither an icon nor a rectangle is
    // painted over the wheel.
    if (wheel != nullptr) {
      DrawSteeringWheel(list, rect, wheel->angle, wheel->pressed);
      c.a = 0;  // the wheel itself is drawn; not its square
    }
    const std::string& icon = image->sprite ? look_.Icon(image->sprite->name) : look_.Icon("");
    if (!icon.empty() && c.a > 0.004f && DrawSpriteIcon(list, icon, rect, c, unit)) {
      // the sprite's symbol stands in for its rectangle
    } else if (c.a > 0.004f) {
      // An image that spans its clip to within a point is treated as a background: square corners
      // and no edge.
      bool full = e.kind == engine::UiElement::Kind::Canvas || rect.x1 - rect.x0 >= clip.x1 - clip.x0 - 1;
      float radius = full ? 0 : std::min(14.0f * unit, std::min(w, h) * 0.25f);
      list.AddRectFilled(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), ToImColor(c), radius);
      // Its edge: a deeper shade of it, or on a dark face a faint light rim, which keeps the
      // button's shape against a night sky.
      const bool dark = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b < 0.2f;
      if (!full)
        list.AddRect(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1),
                     ToImColor(dark ? engine::Color{1, 1, 1, 0.22f * c.a} : Shade(c, 0.6f)), radius, 0, std::max(1.0f, 3.0f * unit));
    }
  }
  if (auto* slider = o.GetComponent<engine::Slider>(); slider != nullptr && slider->enabled()) {
    float span = slider->maxValue - slider->minValue;
    // An empty range shows an empty bar instead of dividing by zero. A descending range works too,
    // as both differences change sign: from 10 to 0, a value of 5 gives -5 / -10 = 0.5.
    float part = span != 0 ? std::clamp((slider->value - slider->minValue) / span, 0.0f, 1.0f) : 0.0f;
    float radius = std::min(w, h) / 2;
    list.AddRectFilled(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), IM_COL32(20, 24, 32, 200), radius);
    if (part > 0)
      list.AddRectFilled(ImVec2(rect.x0, rect.y0), ImVec2(rect.x0 + (rect.x1 - rect.x0) * part, rect.y1),
                         IM_COL32(90, 200, 90, 255), radius);
  }
  if (auto* text = o.GetComponent<engine::Text>(); text != nullptr && text->enabled() && font_ != nullptr)
    DrawText(list, font_, *text, rect, unit);
  else if (held != nullptr && font_ != nullptr && o.childCount() == 0)
    DrawControlIcon(list, font_, held->control, rect, unit, held->pressed);
  else if (image != nullptr && image->enabled() && image->sprite && !image->sprite->text.empty() && font_ != nullptr) {
    // A picture that says something (a countdown's number) says it in dark letters filling it.
    engine::Text says;
    says.text = image->sprite->text;
    says.color = {0.1f, 0.1f, 0.12f, image->color.a};
    // DrawText multiplies by the unit again, so dividing here makes the letters 60% of the height
    // at any scale: 60 points in a picture 100 points high.
    says.fontSize = std::fabs(h) / std::max(unit, 0.001f) * 0.6f;
    DrawText(list, font_, says, rect, unit);
  }
  list.PopClipRect();
}

bool CanvasView::RectOf(const GameObject& object, UiRect& out) const {
  for (const auto& [handle, rect] : drawn_)
    if (handle.Get() == &object) {
      out = rect;
      return true;
    }
  return false;
}

}  // namespace window
