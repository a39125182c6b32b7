#include "widgets.h"

#include <algorithm>

#include "game_object.h"

namespace engine {

void Image::SetNativeSize() {
  if (sprite) transform().SetSizeDelta(sprite->nativeSize);
}

void Slider::SetValue(float v) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value = std::clamp(v, lo, hi);
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  normalizedPosition = {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
}

}  // namespace engine

const engine::EnumInfo& engine::EnumTraits<engine::TextAlignment>::Info() {
  static const EnumInfo info{"TextAlignment", {{"Left", 0}, {"Center", 1}, {"Right", 2}}};
  return info;
}
