#include "ad_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace window {

namespace {

void Centered(ImDrawList& list, ImFont* font, float size, float cx, float y, ImU32 color, const std::string& text) {
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  list.AddText(font, size, ImVec2(cx - extent.x / 2, y), color, text.c_str());
}

const char* KindName(ads_sdk::FullScreenFormat f) {
  switch (f) {
    case ads_sdk::FullScreenFormat::Interstitial: return "Interstitial";
    case ads_sdk::FullScreenFormat::Rewarded: return "Rewarded video";
    case ads_sdk::FullScreenFormat::AppOpen: return "App open ad";
  }
  return "Ad";
}

}  // namespace

void AdOverlay::Draw(const ads_sdk::AdNetwork& network, double now, ImDrawList& list, ImFont* font, float width, float height) {
  ScreenFit fit = ScreenFit::For(width, height);
  float k = fit.k;
  for (const auto& view : network.Banners()) {
    if (!view->visible()) continue;
    ads_sdk::AdSize size = view->size();
    UiRect r = fit.ToWindow(ads_sdk::BannerOnScreen(size, view->position()));
    float h = r.y1 - r.y0;
    bool filled = view->hasAd();
    list.AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), filled ? IM_COL32(250, 250, 245, 235) : IM_COL32(60, 60, 60, 140));
    list.AddRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), IM_COL32(40, 110, 220, 255), 0, 0, std::max(1.0f, 3 * k));
    // The label follows the strip's height but is capped: a strip 50 points high at k = 0.5 gives
    // min(19, 17), so 17 points.
    float text = std::min(h * 0.38f, 34 * k);
    std::string label = std::string(filled ? "Ad" : "Ad loading") + " - banner " + std::to_string(size.width) + "x" +
                        std::to_string(size.height);
    Centered(list, font, text, (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2 - text / 2, IM_COL32(30, 60, 120, 255), label);
  }

  std::shared_ptr<ads_sdk::FullScreenAd> ad = network.OnScreen();
  if (!ad) {
    // Forgetting the ad here makes the same object count as new if it is shown again later, with a
    // full countdown.
    shown_.reset();
    return;
  }
  // A weak pointer neither keeps a finished ad alive nor matches a new ad that happens to reuse
  // its address, since an expired one locks to null.
  if (shown_.lock() != ad) {
    shown_ = ad;
    shownSince_ = now;
  }
  ads_sdk::FullScreenFormat format = ad->format();
  double left = std::max(0.0, network.DwellOf(format) - (now - shownSince_));
  list.AddRectFilled(ImVec2(0, 0), ImVec2(width, height), IM_COL32(10, 12, 20, 235));
  ads_sdk::FullScreenCard layout = ads_sdk::CardOnScreen();
  UiRect card = fit.ToWindow(layout.card), close = fit.ToWindow(layout.close);
  ImU32 tint = format == ads_sdk::FullScreenFormat::Rewarded ? IM_COL32(245, 180, 40, 255) : IM_COL32(70, 140, 240, 255);
  list.AddRectFilled(ImVec2(card.x0, card.y0), ImVec2(card.x1, card.y1), IM_COL32(250, 250, 250, 255), 24 * k);
  list.AddRectFilled(ImVec2(card.x0, card.y0), ImVec2(card.x1, card.y0 + 170 * k), tint, 24 * k, ImDrawFlags_RoundCornersTop);
  float cx = width / 2;
  Centered(list, font, 96 * k, cx, card.y0 + 38 * k, IM_COL32(255, 255, 255, 255), KindName(format));
  Centered(list, font, 44 * k, cx, card.y0 + 260 * k, IM_COL32(40, 40, 40, 255), "Test ad");
  Centered(list, font, 34 * k, cx, card.y0 + 330 * k, IM_COL32(110, 110, 110, 255), ad->unitId());
  char seconds[64];
  // Rounding up keeps 0 off the card until the dwell is over: with a dwell of 5 s and 2.3 s gone,
  // 2.7 s are left and the card says 3.
  std::snprintf(seconds, sizeof seconds, "%s %.0f s", format == ads_sdk::FullScreenFormat::Rewarded ? "Reward in" : "Closes in",
                std::ceil(left));
  Centered(list, font, 60 * k, cx, card.y0 + 450 * k, IM_COL32(30, 30, 30, 255), seconds);
  Centered(list, font, 30 * k, cx, card.y1 - 90 * k, IM_COL32(120, 120, 120, 255), "Click the card to visit the advertiser");
  float s = close.x1 - close.x0;
  list.AddCircleFilled(ImVec2((close.x0 + close.x1) / 2, (close.y0 + close.y1) / 2), s / 2, IM_COL32(0, 0, 0, 140));
  // The cross is inset by 30% on each side: in a button 80 points wide it runs from 24 to 56.
  float m = s * 0.3f;
  list.AddLine(ImVec2(close.x0 + m, close.y0 + m), ImVec2(close.x1 - m, close.y1 - m), IM_COL32(255, 255, 255, 255), 6 * k);
  list.AddLine(ImVec2(close.x1 - m, close.y0 + m), ImVec2(close.x0 + m, close.y1 - m), IM_COL32(255, 255, 255, 255), 6 * k);
}

}  // namespace window
