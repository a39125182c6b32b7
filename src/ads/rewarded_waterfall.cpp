// The rewarded video waterfall: load at the current tier, fall back on no fill, show with the
// caller's reward routine, which always runs on the main thread.
#include "ad_event_logs.h"
#include "admob_ads_manager.h"

using ads_sdk::AdRequest;
using GA = AdmobGAEvents;
using Tier = AdmobAdsManager::AD_R_T;

std::atomic<std::shared_ptr<ads_sdk::RewardedAd>>& AdmobAdsManager::RewardedSlot(AD_R_T t) {
  return t == AD_R_T::High ? rewardBasedVideoHighEcpm : t == AD_R_T::Medium ? rewardBasedVideoMediumEcpm : rewardBasedVideoLowEcpm;
}

bool AdmobAdsManager::IsRewardedAdReady() {
  std::shared_ptr<ads_sdk::RewardedAd> ad = RewardedSlot(RewardedTiers().Current()).load();
  return ad && ad->CanShowAd();
}

void AdmobAdsManager::LoadRewardedVideo() {
  if (!isAdmobInitialized || IsRewardedAdReady() || rAdStatus == AdLoadingStatus::Loading || adsRemoteConfigStatus == "0" ||
      AdTypes != AdType::Ad || !Online())
    return;
  Tier tier = RewardedTiers().Current();
  std::string unit;
  switch (tier) {
    case Tier::High:
      RewardVideoMediumECPM.Subscribe(*this, LoadOperation::RewardedVideo);
      RewardVideoLowECPM.Unsubscribe(*this, LoadOperation::RewardedVideo);
      Logging::Log("Zelk >> Admob:rad:LoadRequest_H_Ecpm");
      AdmobGA_Helper::GA_Log(GA::LoadRewardedAd_H_Ecpm);
      rAdStatus = AdLoadingStatus::Loading;
      unit = ADMOB_ID.ADMOB_REWARDED_AD_ID_High_ECPM;
      break;
    case Tier::Medium:
      RewardVideoMediumECPM.Unsubscribe(*this, LoadOperation::RewardedVideo);
      RewardVideoLowECPM.Subscribe(*this, LoadOperation::RewardedVideo);
      Logging::Log("Zelk >> Admob:rad:LoadRequest_M_Ecpm");
      AdmobGA_Helper::GA_Log(GA::LoadRewardedAd_M_Ecpm);
      rAdStatus = AdLoadingStatus::Loading;
      unit = ADMOB_ID.ADMOB_REWARDED_AD_ID_Medium_ECPM;
      break;
    case Tier::Low:
      Logging::Log("Zelk >> Admob:rad:LoadRequest_L_Ecpm");
      AdmobGA_Helper::GA_Log(GA::LoadRewardedAd_L_Ecpm);
      unit = ADMOB_ID.ADMOB_REWARDED_AD_ID_Low_ECPM;
      break;
  }
  LoadRewarded(unit, AdRequest{}, tier);
}

void AdmobAdsManager::LoadRewarded(const std::string& unitId, const AdRequest& request, AD_R_T tier) {
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  ads_sdk::RewardedAd::Load(unitId, request, [weak, tier](std::shared_ptr<ads_sdk::RewardedAd> ad, const ads_sdk::AdError* error) {
    std::shared_ptr<AdmobAdsManager> m = weak.lock();
    if (!m) return;
    if (ad && error == nullptr) {
      Logging::Log("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
      m->OnRewardedLoaded(tier);
      m->RegisterRewardedEventHandlers(ad, tier);
    } else {
      engine::Log::Error("Rewarded ad failed to load an ad with error : " + (error ? error->ToString() : std::string()));
      m->OnRewardedFailedToLoad(tier);
    }
  });
}

void AdmobAdsManager::RegisterRewardedEventHandlers(const std::shared_ptr<ads_sdk::RewardedAd>& ad, AD_R_T tier) {
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  LogPlainAdEvents(*ad, "Rewarded ad");
  ad->OnAdFullScreenContentOpened += [weak, tier] {
    Logging::Log("Rewarded ad full screen content opened.");
    if (auto m = weak.lock()) m->OnRewardedOpened(tier);
  };
  ad->OnAdFullScreenContentClosed += [weak, tier] {
    Logging::Log("Rewarded ad full screen content closed.");
    if (auto m = weak.lock()) m->OnRewardedClosed(tier);
  };
  ad->OnAdFullScreenContentFailed += [weak, tier](ads_sdk::AdError error) {
    engine::Log::Error("Rewarded ad failed to open full screen content with error : " + error.ToString());
    if (auto m = weak.lock()) m->OnRewardedFailedToShow(tier);
  };
  RewardedSlot(tier).store(ad);
}

void AdmobAdsManager::OnRewardedLoaded(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = RewardedTiers();
    if (!tiers.IsCurrent(tier)) return;
    if (tier == Tier::High) RewardVideoMediumECPM.Unsubscribe(m, LoadOperation::RewardedVideo);
    if (tier == Tier::Medium) RewardVideoLowECPM.Unsubscribe(m, LoadOperation::RewardedVideo);
    rAdStatus = AdLoadingStatus::Loaded;
    static constexpr const char* kLines[] = {"Zelk >> Admob:rad:Loaded_H_Ecpm", "Zelk >> Admob:rad:Loaded_M_Ecpm",
                                             "Zelk >> Admob:rad:Loaded_L_Ecpm"};
    static constexpr GA kReports[] = {GA::RewardedAdLoaded_H_Ecpm, GA::RewardedAdLoaded_M_Ecpm, GA::RewardedAdLoaded_L_Ecpm};
    Logging::Log(kLines[static_cast<int>(tier)]);
    AdmobGA_Helper::GA_Log(kReports[static_cast<int>(tier)]);
    tiers.Set(tier);
  });
}

void AdmobAdsManager::OnRewardedFailedToLoad(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager&) {
    Tiers tiers = RewardedTiers();
    if (!tiers.IsCurrent(tier)) return;
    rAdStatus = AdLoadingStatus::NoInventory;
    switch (tier) {
      case Tier::High:
        Logging::Log("Zelk >> Admob:rad:NoInventory_H_Ecpm :: Failed");
        AdmobGA_Helper::GA_Log(GA::RewardedAdNoInventory_H_ECPM);
        tiers.Set(Tier::Medium);
        if (!RewardVideoMediumECPM.empty()) RewardVideoMediumECPM.Raise();
        break;
      case Tier::Medium:
        Logging::Log("Zelk >> Admob:rad:NoInventory_M_Ecpm :: Failed");
        AdmobGA_Helper::GA_Log(GA::RewardedAdNoInventory_M_ECPM);
        tiers.Set(Tier::Low);
        if (!RewardVideoLowECPM.empty()) RewardVideoLowECPM.Raise();
        break;
      case Tier::Low:
        Logging::Log("Zelk >> Admob:rad:NoInventory_L_Ecpm :: Failed");
        AdmobGA_Helper::GA_Log(GA::RewardedAdNoInventory_L_ECPM);
        tiers.Set(Tier::High);
        break;
    }
  });
}

void AdmobAdsManager::OnRewardedOpened(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    if (!RewardedTiers().IsCurrent(tier)) return;
    if (tier == Tier::High) RewardVideoMediumECPM.Unsubscribe(m, LoadOperation::RewardedVideo);
    if (tier == Tier::Medium) RewardVideoLowECPM.Unsubscribe(m, LoadOperation::RewardedVideo);
    rAdStatus = AdLoadingStatus::NotLoaded;
    static constexpr const char* kLines[] = {"Zelk >> Admob:rad:Displayed_H_Ecpm", "Zelk >> Admob:rad:Displayed_M_Ecpm",
                                             "Zelk >> Admob:rad:Displayed_L_ecpm"};
    static constexpr GA kReports[] = {GA::RewardedAdDisplayed_H_Ecpm, GA::RewardedAdDisplayed_M_Ecpm,
                                      GA::RewardedAdDisplayed_L_Ecpm};
    Logging::Log(kLines[static_cast<int>(tier)]);
    AdmobGA_Helper::GA_Log(kReports[static_cast<int>(tier)]);
  });
}

void AdmobAdsManager::OnRewardedFailedToShow(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager&) {
    Tiers tiers = RewardedTiers();
    if (!tiers.IsCurrent(tier)) return;
    if (tier == Tier::Low) tiers.Set(Tier::Low);
    rAdStatus = AdLoadingStatus::NotLoaded;
    Logging::Log("Zelk >> Admob:rad:FailedToShow");
  });
}

void AdmobAdsManager::OnRewardedClosed(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = RewardedTiers();
    if (!tiers.IsCurrent(tier)) return;
    if (tier == Tier::High) RewardVideoMediumECPM.Unsubscribe(m, LoadOperation::RewardedVideo);
    if (tier == Tier::Medium) RewardVideoLowECPM.Unsubscribe(m, LoadOperation::RewardedVideo);
    rAdStatus = AdLoadingStatus::NotLoaded;
    static constexpr const char* kLines[] = {"Zelk >> Admob:rad:Closed_H_Ecpm", "Zelk >> Admob:rad:Closed",
                                             "Zelk >> Admob:rad:Closed_L_Ecpm"};
    static constexpr GA kReports[] = {GA::RewardedAdClosed_H_ECPM, GA::RewardedAdClosed_M_ECPM, GA::RewardedAdClosed_L_ECPM};
    Logging::Log(kLines[static_cast<int>(tier)]);
    AdmobGA_Helper::GA_Log(kReports[static_cast<int>(tier)]);
    tiers.Set(Tier::High);
    static_cast<MediationHandler&>(m).LoadRewardedVideo();
  });
}

bool AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate _delegate) {
  if (!isAdmobInitialized || AdTypes != AdType::Ad) return false;
  Tier tier = RewardedTiers().Current();
  static constexpr const char* kFirst[] = {"Zelk >> Admob:rad:ShowCall", "Zelk >> Admob:rad:ShowCall_M_Ecpm",
                                           "Zelk >> Admob:rad:ShowCall_L_Ecpm"};
  static constexpr GA kFirstReports[] = {GA::ShowRewardedAd_H_Ecpm, GA::ShowRewardedAd_M_Ecpm, GA::ShowRewardedAd_L_Ecpm};
  static constexpr const char* kSecond[] = {"Zelk >> Admob:rad:WillDisplay", "Zelk >> Admob:rad:WillDisplay_M_Ecpm",
                                            "Zelk >> Admob:rad:WillDisplay_L_Ecpm"};
  static constexpr GA kSecondReports[] = {GA::RewardedAdWillDisplay_H_Ecpm, GA::RewardedAdWillDisplay_M_Ecpm,
                                          GA::RewardedAdWillDisplay_L_Ecpm};
  int i = static_cast<int>(tier);
  Logging::Log(kFirst[i]);
  AdmobGA_Helper::GA_Log(kFirstReports[i]);
  std::shared_ptr<ads_sdk::RewardedAd> ad = RewardedSlot(tier).load();
  if (!ad || !ad->CanShowAd()) return false;
  Logging::Log(kSecond[i]);
  AdmobGA_Helper::GA_Log(kSecondReports[i]);
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  ad->Show([weak, _delegate](ads_sdk::Reward) {
    // The caller's routine changes preferences and screens: it runs on the main thread.
    OnMain(weak, [_delegate](AdmobAdsManager&) {
      if (_delegate) _delegate();
      Logging::Log("Reward Gave");
    });
  });
  return true;
}

void AdmobAdsManager::ShowRewardedVideoBtnEvent() {
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  ShowRewardedVideo([weak] {
    if (auto m = weak.lock()) m->EventGiveReward();
  });
}

void AdmobAdsManager::EventGiveReward() { Logging::Log("Reward Successfully Given!"); }
