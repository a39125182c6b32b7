#pragma once
// Where the ads on screen are, in the engine's screen units (1920 x 1080, origin at the top
// left, y down; engine/ui_layout.h): a full-screen ad's card with its close button in the middle
// of the screen (the ad itself covers everything), and each visible banner at its position. The
// window draws them there, and the pointer path finds them there.
#include "ad_types.h"
#include "engine/ui_layout.h"

namespace ads_sdk {

struct FullScreenCard {
  engine::UiRect card;   // a press here is a click on the ad
  engine::UiRect close;  // and here closes it
};

FullScreenCard CardOnScreen();
engine::UiRect BannerOnScreen(AdSize size, AdPosition position);

}  // namespace ads_sdk
