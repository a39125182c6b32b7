#include "canvas_view.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "ui_icons.h"
#include "vehicle/vehicle.h"

namespace window {

using engine::GameObject;

namespace {

ImU32 ToImColor(engine::Color c) {
  auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

engine::Color Shade(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

engine::Color Mix(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool NameLike(const std::string& name, const char* part) {
  std::string lower(name);
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower.find(part) != std::string::npos;
}

// Splits a text into the lines that fit `width` points (no limit when width <= 0); explicit
// line breaks are kept.
std::vector<std::string> WrapLines(ImFont* font, float size, const std::string& text, float width) {
  std::vector<std::string> lines;
  float scale = size / font->FontSize;
  size_t start = 0;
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
  std::vector<std::string> lines = WrapLines(font, size, text.text, width > size ? width : 0);
  float lineHeight = size * 1.15f;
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

bool CanvasView::IsCanvas(const GameObject& o) {
  engine::Vec2 size = o.transform().sizeDelta();
  return o.parent() == nullptr && size.x > 0 && size.y > 0 && (o.layer() == kUiLayer || o.name() == "Canvas");
}

void CanvasView::Draw(engine::World& world, ImDrawList& list, ImFont* font, float width, float height) {
  hits_.clear();
  font_ = font;
  for (GameObject* root : world.RootObjects()) {
    if (!IsCanvas(*root) || !root->activeInHierarchy()) continue;
    engine::Vec2 reference = root->transform().sizeDelta();
    float k = std::min(width / reference.x, height / reference.y);
    Frame f{width / 2, height / 2, k, k, reference.x * k, reference.y * k, UiRect{0, 0, width, height}};
    DrawNode(*root, f, list, true);
  }
}

void CanvasView::DrawNode(GameObject& o, const Frame& parent, ImDrawList& list, bool isRoot) {
  if (!o.activeInHierarchy()) return;
  const engine::Transform& t = o.transform();
  Frame f = parent;
  engine::Vec3 scale = isRoot ? engine::Vec3{1, 1, 1} : t.localScale();
  if (!isRoot) {
    f.cx = parent.cx + t.localPosition().x * parent.kx;
    f.cy = parent.cy - t.localPosition().y * parent.ky;
    f.kx = parent.kx * scale.x;
    f.ky = parent.ky * scale.y;
  }
  auto* image = o.GetComponent<engine::Image>();
  engine::Vec2 size = t.sizeDelta();
  if ((size.x <= 0 || size.y <= 0) && image != nullptr && image->sprite) size = image->sprite->nativeSize;
  if (size.x > 0 && size.y > 0) {
    f.w = std::fabs(size.x * f.kx);
    f.h = std::fabs(size.y * f.ky);
  } else if (!isRoot) {
    f.w = parent.w * std::fabs(scale.x);
    f.h = parent.h * std::fabs(scale.y);
  }
  UiRect rect{f.cx - f.w / 2, f.cy - f.h / 2, f.cx + f.w / 2, f.cy + f.h / 2};
  // A canvas's own background covers the whole window, bars included.
  UiRect paint = isRoot ? parent.clip : rect;
  float unit = std::fabs(f.ky);

  list.PushClipRect(ImVec2(parent.clip.x0, parent.clip.y0), ImVec2(parent.clip.x1, parent.clip.y1), false);
  auto* button = o.GetComponent<engine::Button>();
  auto* held = o.GetComponent<vehicle::VehicleButton>();
  auto* wheel = o.GetComponent<vehicle::SteeringWheel>();
  bool blocks = button != nullptr || held != nullptr || wheel != nullptr;
  if (image != nullptr && image->enabled()) {
    engine::Color c = image->sprite ? Mix(image->color, image->sprite->color) : image->color;
    if (button != nullptr) {
      ImVec2 mouse = ImGui::GetIO().MousePos;
      bool hover = rect.Contains(mouse.x, mouse.y);
      if (!button->CanPress()) c = {c.r * 0.5f + 0.2f, c.g * 0.5f + 0.2f, c.b * 0.5f + 0.2f, c.a * 0.8f};
      else if (pressed_.Get() == button) c = Shade(c, 0.72f);
      else if (hover) c = {std::min(1.0f, c.r * 1.15f + 0.03f), std::min(1.0f, c.g * 1.15f + 0.03f), std::min(1.0f, c.b * 1.15f + 0.03f), c.a};
    }
    // Driving controls: a translucent dark face with a white symbol, light while held.
    if (held != nullptr) c = ControlFace(held->pressed);
    if (wheel != nullptr) {
      // A white ring with spokes turned by the wheel's angle, on a dark disc; grey while held.
      float radius = std::min(f.w, f.h) / 2;
      ImVec2 centre(f.cx, f.cy);
      engine::Color ink = wheel->pressed ? engine::Color{0.75f, 0.75f, 0.75f, 1} : engine::Color{1, 1, 1, 0.95f};
      list.AddCircleFilled(centre, radius, ToImColor(ControlFace(false)), 48);
      list.AddCircle(centre, radius * 0.84f, ToImColor(ink), 48, radius * 0.16f);
      float a = wheel->angle * 3.14159265f / 180.0f;
      for (float spoke : {0.0f, 2.0944f, 4.18879f}) {
        float s0 = std::sin(a + spoke), c0 = std::cos(a + spoke);
        list.AddLine(centre, ImVec2(centre.x + s0 * radius * 0.78f, centre.y - c0 * radius * 0.78f), ToImColor(ink), radius * 0.11f);
      }
      list.AddCircleFilled(centre, radius * 0.2f, ToImColor(ink));
      c.a = 0;  // the wheel itself is drawn; not its square
    }
    const std::string* icon = image->sprite && !image->sprite->icon.empty() ? &image->sprite->icon : nullptr;
    if (icon != nullptr && c.a > 0.004f && DrawSpriteIcon(list, *icon, paint, c, unit)) {
      blocks = true;
    } else if (c.a > 0.004f) {
      blocks = true;
      bool full = paint.x1 - paint.x0 >= parent.clip.x1 - parent.clip.x0 - 1;
      float radius = full ? 0 : std::min(14.0f * unit, std::min(f.w, f.h) * 0.25f);
      list.AddRectFilled(ImVec2(paint.x0, paint.y0), ImVec2(paint.x1, paint.y1), ToImColor(c), radius);
      if (!full)
        list.AddRect(ImVec2(paint.x0, paint.y0), ImVec2(paint.x1, paint.y1), ToImColor(Shade(c, 0.6f)), radius, 0,
                     std::max(1.0f, 3.0f * unit));
    }
  }
  if (auto* slider = o.GetComponent<engine::Slider>(); slider != nullptr && slider->enabled()) {
    float span = slider->maxValue - slider->minValue;
    float part = span != 0 ? std::clamp((slider->value - slider->minValue) / span, 0.0f, 1.0f) : 0.0f;
    float radius = std::min(f.w, f.h) / 2;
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
    says.fontSize = std::fabs(f.h) / std::max(unit, 0.001f) * 0.6f;
    DrawText(list, font_, says, rect, unit);
  }
  list.PopClipRect();

  hits_.push_back(Hit{o.handle(), rect, parent.clip});
  if (!blocks) hits_.back().clip = UiRect{};  // drawn, but lets the pointer through

  Frame inner = f;
  auto* scroll = o.GetComponent<engine::ScrollRect>();
  if (scroll != nullptr) {
    inner.clip = UiRect{std::max(rect.x0, parent.clip.x0), std::max(rect.y0, parent.clip.y0), std::min(rect.x1, parent.clip.x1),
                        std::min(rect.y1, parent.clip.y1)};
  }
  for (size_t i = 0; i < o.childCount(); ++i) {
    GameObject* child = o.GetChild(i);
    if (child == nullptr) continue;
    Frame base = inner;
    engine::Vec2 content = child->transform().sizeDelta();
    if (scroll != nullptr && content.x > 0 && content.y > 0) {
      // The content moves so that a normalized position of (0, 0) shows its bottom left.
      float excessX = std::max(0.0f, content.x * std::fabs(f.kx) - f.w);
      float excessY = std::max(0.0f, content.y * std::fabs(f.ky) - f.h);
      base.cx -= excessX / 2 * (2 * scroll->normalizedPosition.x - 1);
      base.cy += excessY / 2 * (2 * scroll->normalizedPosition.y - 1);
    }
    DrawNode(*child, base, list, false);
  }
}

engine::Button* CanvasView::ButtonAt(float x, float y) const {
  GameObject* o = ControlAt(x, y);
  return o != nullptr ? o->GetComponent<engine::Button>() : nullptr;
}

GameObject* CanvasView::ControlAt(float x, float y) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    GameObject* o = it->object.Get();
    if (o == nullptr || !it->rect.Contains(x, y) || !it->clip.Contains(x, y)) continue;
    for (GameObject* up = o; up != nullptr; up = up->parent())
      if (up->GetComponent<engine::Button>() || up->GetComponent<vehicle::VehicleButton>() ||
          up->GetComponent<vehicle::SteeringWheel>())
        return up;
    return nullptr;
  }
  return nullptr;
}

engine::ScrollRect* CanvasView::ScrollAt(float x, float y) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    GameObject* o = it->object.Get();
    if (o == nullptr || !it->rect.Contains(x, y)) continue;
    for (GameObject* up = o; up != nullptr; up = up->parent())
      if (auto* s = up->GetComponent<engine::ScrollRect>()) return s;
  }
  return nullptr;
}

engine::Button* CanvasView::ButtonNamed(const std::vector<const char*>& names) const {
  for (const char* name : names)
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
      GameObject* o = it->object.Get();
      if (o == nullptr || !NameLike(o->name(), name)) continue;
      if (auto* b = o->GetComponent<engine::Button>(); b != nullptr && b->CanPress()) return b;
    }
  return nullptr;
}

bool CanvasView::RectOf(const GameObject& object, UiRect& out) const {
  for (const Hit& h : hits_)
    if (h.object.Get() == &object) {
      out = h.rect;
      return true;
    }
  return false;
}

}  // namespace window
