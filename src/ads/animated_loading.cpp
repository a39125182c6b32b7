/*
 * OnEnable resets the state and starts a run; Update then adds up frame time and takes one step
 * whenever the wait is exceeded, until the last step switches the object off. Enabling the object
 * again starts a fresh run. TestAds is separate: it forwards its calls to the AdmobAdsManager
 * instance and does nothing when there is none.
 */
#include "animated_loading.h"

#include <cmath>
#include <cstdio>

#include "admob_ads_manager.h"

void AnimatedLoading::Awake() {
  mediationHandler = FindAdInterface(world());
}

void AnimatedLoading::OnEnable() {
  _waitTime = 0;
  index = 0;
  if (slider) slider->SetValue(0);
  if (topbanner) topbanner->SetActive(false);
  start = true;
  if (ad_call_Image) ad_call_Image->SetActive(false);
  callOneTime = false;
  callOneTime_adimage = false;
}

std::string AnimatedLoading::PercentText(float percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%02.0f%%", std::round(static_cast<double>(percent)));
  return text;
}

void AnimatedLoading::Update() {
  if (!start) return;
  const int n = static_cast<int>(filmSprites.size());
  if (_waitTime > nextFrameWaitTime) {
    if (index < n) {
      // index stays below n here, so the bar stops short of full: with 30 sprites the last step
      // gives 29/30, shown as 97%.
      float p = static_cast<float>(index) / static_cast<float>(n);
      if (slider) slider->SetValue(p);
      if (percentageText) percentageText->text = PercentText(p * 100.0f);
      if (p > 0.75f && !callOneTime_adimage) {
        if (ad_call_Image) ad_call_Image->SetActive(true);
        callOneTime_adimage = true;
      }
      // With 30 sprites, index 29 (0.967) is the first step past the limit.
      if (p > 0.96f && !callOneTime) {
        callOneTime = true;
        if (MediationHandler* ads = mediationHandler.Get()) ads->ShowInterstitial();
      }
    }
    ++index;
    // An empty filmSprites skips the division above and ends the run at the first step.
    if (index >= n) {
      start = false;
      if (topbanner) topbanner->SetActive(true);
      gameObject().SetActive(false);
    }
    _waitTime = 0;
  }
  _waitTime += world().deltaTime();
}

void TestAds::ShowInterstitial() {
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance()) ads->ShowInterstitial();
}
void TestAds::ShowSBanner() {
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance()) ads->ShowSmallBanner(BannerPosition::TopLeft);
}
void TestAds::HideSBanner() {
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance()) ads->HideSmallBanner();
}
void TestAds::ShowMBanner() {
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance()) ads->ShowMediumBanner(BannerPosition::BottomLeft);
}
void TestAds::HideMBanner() {
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance()) ads->HideMediumBanner();
}
void TestAds::ShowRewarded() {
  AdmobAdsManager* ads = AdmobAdsManager::Instance();
  if (ads == nullptr) return;
  // The callback tests this handle when the reward arrives, because the panel may be gone by then.
  engine::Handle<TestAds> self = Self<TestAds>();
  ads->ShowRewardedVideo([self] {
    if (self) self->Reward();
  });
}
void TestAds::Reward() {
  if (rewardPanel) rewardPanel->SetActive(true);
}
