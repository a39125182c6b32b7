#pragma once
// What the ads SDK stand-in has on screen, as a player would see it: a full-screen card for an
// interstitial, rewarded video or app-open ad (its kind, the time it stays on, a close button)
// and a strip for each visible banner at its position. Where they are is the SDK's to say
// (ads_sdk/screen_layout.h), and the pointers reach them through the engine's event system;
// this only draws.
#include <memory>

#include "ads_sdk/ads_sdk.h"
#include "canvas_view.h"

struct ImDrawList;
struct ImFont;

namespace window {

class AdOverlay {
 public:
  // `now` is the game's unscaled time, the clock the ad's dwell is counted on.
  void Draw(const ads_sdk::AdNetwork& network, double now, ImDrawList& list, ImFont* font, float width, float height);


 private:
  std::weak_ptr<ads_sdk::FullScreenAd> shown_;
  double shownSince_ = 0;
};

}  // namespace window
