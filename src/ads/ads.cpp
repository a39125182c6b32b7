/*
 * Registers the ad component types with the engine under fixed string names, giving
 * MediationHandler as a second type argument for AdmobAdsManager.
 */
#include "ads.h"

namespace ads {

void RegisterTypes() {
  engine::Register<MediationHandler>("MediationHandler");
  engine::Register<AdmobAdsManager, MediationHandler>("AdmobAdsManager");
  engine::Register<TopBanner>("TopBanner");
  engine::Register<BigBannerTopLeft>("BigBannerTopLeft");
  engine::Register<BigBannerTopLeft1>("BigBannerTopLeft1");
  engine::Register<AnimatedLoading>("AnimatedLoading");
  engine::Register<TestAds>("TestAds");
}

}  // namespace ads
