#pragma once
// A timed loading screen: steps a progress bar and a percentage every 0.25 s, one step per
// frame sprite, shows the ad announcement past 75 %, asks for an interstitial past 96 %, then
// reveals the top-banner object and switches itself off.
#include <memory>
#include <vector>

#include "mediation_handler.h"

class AnimatedLoading : public engine::Component {
 public:
  engine::Handle<engine::Image> filmImage;
  std::vector<std::shared_ptr<engine::Sprite>> filmSprites;
  float nextFrameWaitTime = 0.25f;
  engine::Handle<engine::Slider> slider;
  engine::Handle<engine::Text> percentageText;
  engine::Handle<engine::GameObject> topbanner;
  engine::Handle<engine::GameObject> ad_call_Image;
  float _waitTime = 0;
  int index = 0;
  bool start = false;
  bool callOneTime = false;
  bool callOneTime_adimage = false;
  engine::Handle<MediationHandler> mediationHandler;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // "{0:00}%" of a percentage: at least two digits, halves away from zero.
  static std::string PercentText(float percent);

  template <class B>
  static void Describe(B& t) {
    t.Field("filmImage", &AnimatedLoading::filmImage);
    t.Field("filmSprites", &AnimatedLoading::filmSprites);
    t.Field("nextFrameWaitTime", &AnimatedLoading::nextFrameWaitTime);
    t.Field("slider", &AnimatedLoading::slider);
    t.Field("percentageText", &AnimatedLoading::percentageText);
    t.Field("topbanner", &AnimatedLoading::topbanner);
    t.Field("ad_call_Image", &AnimatedLoading::ad_call_Image);
    t.Field("_waitTime", &AnimatedLoading::_waitTime);
    t.Field("index", &AnimatedLoading::index);
    t.Field("start", &AnimatedLoading::start);
    t.Field("callOneTime", &AnimatedLoading::callOneTime);
    t.Field("callOneTime_adimage", &AnimatedLoading::callOneTime_adimage);
  }
};

// The test panel: every button calls one ad operation on the manager directly.
class TestAds : public engine::Component {
 public:
  engine::Handle<engine::GameObject> rewardPanel;

  void ShowInterstitial();
  void ShowSBanner();
  void HideSBanner();
  void ShowMBanner();
  void HideMBanner();
  void ShowRewarded();
  void Reward();

  template <class B>
  static void Describe(B& t) {
    t.Field("rewardPanel", &TestAds::rewardPanel);
    t.Operation("ShowInterstitial", &TestAds::ShowInterstitial);
    t.Operation("ShowSBanner", &TestAds::ShowSBanner);
    t.Operation("HideSBanner", &TestAds::HideSBanner);
    t.Operation("ShowMBanner", &TestAds::ShowMBanner);
    t.Operation("HideMBanner", &TestAds::HideMBanner);
    t.Operation("ShowRewarded", &TestAds::ShowRewarded);
    t.Operation("Reward", &TestAds::Reward);
  }
};
