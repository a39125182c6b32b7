/*
 * Computes where ads lie on the screen, as rectangles given by their left, top, right and bottom
 * edges. Nothing is stored, so equal arguments give equal results.
 */
#include "screen_layout.h"

namespace ads_sdk {

namespace {

// Banner sizes are in density-independent points; a landscape phone shows about 2.2 screen
// units (of the 1080 across its height) per point.
constexpr float kUnitsPerDp = 2.2f;
constexpr float kCardWidth = 1300, kCardHeight = 760;
constexpr float kCloseSize = 90, kCloseInsetX = 20, kCloseInsetY = 40;

}  // namespace

FullScreenCard CardOnScreen() {
  const float w = engine::kScreenWidth, h = engine::kScreenHeight;
  FullScreenCard c;
  // Centred on the 1920 x 1080 screen, the card runs from (310, 160) to (1610, 920) and its close
  // button from (1500, 200) to (1590, 290).
  c.card = {(w - kCardWidth) / 2, (h - kCardHeight) / 2, (w + kCardWidth) / 2, (h + kCardHeight) / 2};
  c.close = {c.card.x1 - kCloseSize - kCloseInsetX, c.card.y0 + kCloseInsetY, c.card.x1 - kCloseInsetX,
             c.card.y0 + kCloseInsetY + kCloseSize};
  return c;
}

engine::UiRect BannerOnScreen(AdSize size, AdPosition position) {
  const float width = engine::kScreenWidth, height = engine::kScreenHeight;
  float w = static_cast<float>(size.width) * kUnitsPerDp, h = static_cast<float>(size.height) * kUnitsPerDp;
  // Starts centred on both axes; the cases change only what differs. A 320 x 50 banner measures
  // 704 x 110 units, so Bottom gives (608, 970) to (1312, 1080).
  float x = (width - w) / 2, y = (height - h) / 2;
  switch (position) {
    case AdPosition::Top: y = 0; break;
    case AdPosition::Bottom: y = height - h; break;
    case AdPosition::TopLeft: x = 0, y = 0; break;
    case AdPosition::TopRight: x = width - w, y = 0; break;
    case AdPosition::BottomLeft: x = 0, y = height - h; break;
    case AdPosition::BottomRight: x = width - w, y = height - h; break;
    case AdPosition::Center: break;
  }
  return {x, y, x + w, y + h};
}

}  // namespace ads_sdk
