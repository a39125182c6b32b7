#pragma once
// What the ads SDK stand-in has on screen, as a player would see it: a full-screen card for an
// interstitial, rewarded video or app-open ad (its kind, the time it stays on, a close button)
// and a strip for each visible banner at its position.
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

  // True while a full-screen ad covers the game: the pointer does not reach the game then.
  bool covering() const { return covering_; }
  // Sends a press at a point to the ad under it (the close button, the ad itself, a banner);
  // true when an ad took it.
  bool Press(ads_sdk::AdNetwork& network, float x, float y);

 private:
  struct BannerStrip {
    ads_sdk::AdSize size;
    UiRect rect;
  };
  std::weak_ptr<ads_sdk::FullScreenAd> shown_;
  double shownSince_ = 0;
  bool covering_ = false;
  UiRect close_, card_;
  std::vector<BannerStrip> banners_;
};

}  // namespace window
