/*
 * Turns slider values, pointer drags and wheel notches into state held within range. Dragging and
 * wheel scrolling both end in SetNormalizedPosition, whose clamp stops the content at its edges.
 */
#include "widgets.h"

#include <algorithm>

#include "game_object.h"

namespace engine {

void Image::SetNativeSize() {
  if (sprite) transform().SetSizeDelta(sprite->nativeSize);
}

void Slider::SetValue(float v) {
  // Ordered first because std::clamp is undefined when its low bound exceeds its high one.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value = std::clamp(v, lo, hi);
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  normalizedPosition = {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  // The content follows the pointer: it moves by the drag, over the part of it that does not fit.
  GameObject* content = nullptr;
  for (size_t i = 0; i < gameObject().childCount() && content == nullptr; ++i) {
    GameObject* child = gameObject().GetChild(i);
    Vec2 size = child->transform().sizeDelta();
    if (child->activeInHierarchy() && size.x > 0 && size.y > 0) content = child;
  }
  if (content == nullptr) return;
  Vec2 size = content->transform().sizeDelta();
  // Canvas units become screen units before comparing: 800 at unit 0.5 in a 300-wide view leaves
  // 100 excess, so a 10-unit drag shifts the position by 0.1.
  float excessX = std::max(0.0f, size.x * e.unit - e.rect.width());
  float excessY = std::max(0.0f, size.y * e.unit - e.rect.height());
  Vec2 p = normalizedPosition;
  // Signs differ because y is 1 at the top: dragging right reveals the left, dragging down the
  // top. Zero excess would divide by zero.
  if (excessX > 0) p.x -= e.delta.x / excessX;
  if (excessY > 0) p.y += e.delta.y / excessY;
  SetNormalizedPosition(p);
}

void ScrollRect::OnScroll(const PointerEvent&, float notches) {
  // A fraction of the scroll range, so ten notches cross content of any length.
  constexpr float kPerNotch = 0.1f;
  SetVerticalNormalizedPosition(normalizedPosition.y + notches * kPerNotch);
}

}  // namespace engine

const engine::EnumInfo& engine::EnumTraits<engine::TextAlignment>::Info() {
  static const EnumInfo info{"TextAlignment", {{"Left", 0}, {"Center", 1}, {"Right", 2}}};
  return info;
}
