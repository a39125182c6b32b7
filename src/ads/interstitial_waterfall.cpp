// The interstitial waterfall: load at the current tier, fall back on no fill, show on request.
#include "ad_event_logs.h"
#include "admob_ads_manager.h"
#include "progress/progress.h"

using ads_sdk::AdRequest;
using GA = AdmobGAEvents;
using Tier = AdmobAdsManager::AD_R_T;

std::atomic<std::shared_ptr<ads_sdk::InterstitialAd>>& AdmobAdsManager::InterstitialSlot(AD_R_T t) {
  return t == AD_R_T::High ? interstitial : t == AD_R_T::Medium ? interstitial2 : interstitial3;
}

bool AdmobAdsManager::IsInterstitialAdReady() {
  std::shared_ptr<ads_sdk::InterstitialAd> ad = InterstitialSlot(InterstitialTiers().Current()).load();
  return ad && ad->CanShowAd();
}

void AdmobAdsManager::LoadInterstitial() {
  if (!isAdmobInitialized || IsInterstitialAdReady() || iAdStatus == AdLoadingStatus::Loading || !GetAdsStatus() ||
      AdTypes != AdType::Ad || !Online())
    return;
  AdRequest request;
  request.keywords.push_back(kInterstitialKeyword);
  Tier tier = InterstitialTiers().Current();
  std::string unit;
  switch (tier) {
    case Tier::High:
      Logging::Log("Zelk >> Admob:iad:LoadRequest_H_Ecpm");
      mediumECPM.Subscribe(*this, LoadOperation::Interstitial);
      AdmobGA_Helper::GA_Log(GA::LoadInterstitialHighAd);
      unit = ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM;
      break;
    case Tier::Medium:
      Logging::Log("Zelk >> Admob:iad:LoadRequest_M_Ecpm");
      lowEcpm.Subscribe(*this, LoadOperation::Interstitial);
      AdmobGA_Helper::GA_Log(GA::LoadInterstitialMediumAd);
      unit = ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM;
      break;
    case Tier::Low:
      Logging::Log("Zelk >> Admob:iad:LoadRequest_L_Ecpm");
      AdmobGA_Helper::GA_Log(GA::LoadInterstitialLowAd);
      unit = ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM;
      break;
  }
  iAdStatus = AdLoadingStatus::Loading;
  try {
    LoadInter(unit, request, tier);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}

void AdmobAdsManager::LoadInter(const std::string& unitId, const AdRequest& request, AD_R_T tier) {
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  ads_sdk::InterstitialAd::Load(unitId, request, [weak, tier](std::shared_ptr<ads_sdk::InterstitialAd> ad, const ads_sdk::AdError* error) {
    std::shared_ptr<AdmobAdsManager> m = weak.lock();
    if (!m) return;
    if (ad && error == nullptr) {
      Logging::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
      m->onInterLoadSuccess(tier);
      m->RegisterInterEventHandlers(ad, tier);
    } else {
      engine::Log::Error("interstitial ad failed to load an ad with error : " + (error ? error->ToString() : std::string()));
      m->onInterLoadFailed(tier);
    }
  });
}

void AdmobAdsManager::RegisterInterEventHandlers(const std::shared_ptr<ads_sdk::InterstitialAd>& ad, AD_R_T tier) {
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  LogPlainAdEvents(*ad, "Interstitial ad");
  ad->OnAdFullScreenContentOpened += [weak, tier] {
    Logging::Log("Interstitial ad full screen content opened.");
    if (auto m = weak.lock()) m->onInterOpen(tier);
  };
  ad->OnAdFullScreenContentClosed += [weak, tier] {
    Logging::Log("Interstitial ad full screen content closed.");
    if (auto m = weak.lock()) m->onInterClose(tier);
  };
  ad->OnAdFullScreenContentFailed += [](ads_sdk::AdError error) {
    engine::Log::Error("Interstitial ad failed to open full screen content with error : " + error.ToString());
  };
  ad->OnAdFullScreenContentFailed += [weak, tier](ads_sdk::AdError error) {
    engine::Log::Error("Interstitial ad failed to open full screen content with error : " + error.ToString());
    if (auto m = weak.lock()) m->onInterLoadFailed(tier);
  };
  InterstitialSlot(tier).store(ad);
}

namespace {
void MarkInitializedUnlessAdsRemoved() {
  if (progress::Read(progress::kRemoveAds) != 1) AdmobAdsManager::IsInitilized = true;
}
}  // namespace

void AdmobAdsManager::onInterLoadSuccess(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = InterstitialTiers();
    if (!tiers.IsCurrent(tier)) return;
    iAdStatus = AdLoadingStatus::Loaded;
    switch (tier) {
      case Tier::High:
        Logging::Log("Zelk >> Admob:iad:Loaded_H_Ecpm");
        AdmobGA_Helper::GA_Log(GA::InterstitialAdLoadedHigh);
        mediumECPM.Unsubscribe(m, LoadOperation::Interstitial);
        break;
      case Tier::Medium:
        Logging::Log("Zelk >> Admob:iad:Loaded_M_Ecpm");
        AdmobGA_Helper::GA_Log(GA::InterstitialAdLoadedMedium);
        lowEcpm.Unsubscribe(m, LoadOperation::Interstitial);
        break;
      case Tier::Low:
        Logging::Log("Zelk >> Admob:iad:Loaded_L_Ecpm");
        AdmobGA_Helper::GA_Log(GA::InterstitialAdLoadedLow);
        break;
    }
    tiers.Set(tier);
    MarkInitializedUnlessAdsRemoved();
  });
}

void AdmobAdsManager::onInterLoadFailed(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager&) {
    Tiers tiers = InterstitialTiers();
    if (!tiers.IsCurrent(tier)) return;
    iAdStatus = AdLoadingStatus::NoInventory;
    switch (tier) {
      case Tier::High:
        Logging::Log("Zelk >> Admob:iad:NoInventory_H_Ecpm :: Ad Failed to load");
        AdmobGA_Helper::GA_Log(GA::InterstitialAdNoInventoryHigh);
        tiers.Set(Tier::Medium);
        if (!mediumECPM.empty()) mediumECPM.Raise();
        break;
      case Tier::Medium:
        Logging::Log("Zelk >> Admob:iad:NoInventory_M_Ecpm :: Ad Failed to load");
        AdmobGA_Helper::GA_Log(GA::InterstitialAdNoInventoryMedium);
        tiers.Set(Tier::Low);
        if (!lowEcpm.empty()) lowEcpm.Raise();
        break;
      case Tier::Low:
        Logging::Log("Zelk >> Admob:iad:NoInventory_L_Ecpm :: Ad Failed to load");
        AdmobGA_Helper::GA_Log(GA::InterstitialAdNoInventorylow);
        tiers.Set(Tier::High);
        break;
    }
  });
}

void AdmobAdsManager::onInterOpen(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = InterstitialTiers();
    iAdStatus = AdLoadingStatus::NotLoaded;
    isAdPlaying = true;
    switch (tier) {
      case Tier::High:
        if (!tiers.IsCurrent(tier)) return;
        AdmobGA_Helper::GA_Log(GA::InterstitialAdDisplayedHigh);
        Logging::Log("Zelk >> Admob:iad:Displayed_H_Ecpm");
        mediumECPM.Unsubscribe(m, LoadOperation::Interstitial);
        break;
      case Tier::Medium:
        if (!tiers.IsCurrent(tier)) return;
        AdmobGA_Helper::GA_Log(GA::InterstitialAdDisplayedMedium);
        Logging::Log("Zelk >> Admob:iad:Displayed_M_Ecpm");
        lowEcpm.Unsubscribe(m, LoadOperation::Interstitial);
        break;
      case Tier::Low:
        // Regardless of the flags.
        AdmobGA_Helper::GA_Log(GA::InterstitialAdDisplayedLow);
        Logging::Log("Zelk >> Admob:iad:Displayed_L_Ecpm");
        break;
    }
  });
}

void AdmobAdsManager::onInterClose(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = InterstitialTiers();
    static constexpr GA kClosed[] = {GA::InterstitialAdClosed_High_ECPM, GA::InterstitialAdClosed_Medium_ECPM,
                                     GA::InterstitialAdClosed_Low_ECPM};
    AdmobGA_Helper::GA_Log(kClosed[static_cast<int>(tier)]);
    isAdPlaying = false;
    iAdStatus = AdLoadingStatus::NotLoaded;
    if (tiers.IsCurrent(tier)) {
      switch (tier) {
        case Tier::High:
          if (auto ad = m.interstitial.load()) ad->Destroy();
          mediumECPM.Unsubscribe(m, LoadOperation::Interstitial);
          tiers.Set(Tier::High);
          Logging::Log("Zelk >> Admob:iad:Closed_H_Ecpm");
          break;
        case Tier::Medium:
          lowEcpm.Unsubscribe(m, LoadOperation::Interstitial);
          if (auto ad = m.interstitial2.load()) ad->Destroy();
          tiers.Set(Tier::High);
          Logging::Log("Zelk >> Admob:iad:Closed_M_Ecpm");
          break;
        case Tier::Low:
          if (auto ad = m.interstitial3.load()) ad->Destroy();
          tiers.Set(Tier::High);
          Logging::Log("Zelk >> Admob:iad:Closed_L_Ecpm");
          break;
      }
    }
    static_cast<MediationHandler&>(m).LoadInterstitial();
  });
}

void AdmobAdsManager::ShowInterstitial() {
  if (!GetAdsStatus() || !isAdmobInitialized || AdTypes != AdType::Ad) return;
  Tier tier = InterstitialTiers().Current();
  if (Online()) {
    static constexpr const char* kLines[] = {"Zelk >> Admob:iad:ShowCall_H_Ecpm", "Zelk >> Admob:iad:ShowCall_M_Ecmp",
                                             "Zelk >> Admob:iad:ShowCall_L_Ecmp"};
    static constexpr GA kReports[] = {GA::ShowInterstitialAdHigh, GA::ShowInterstitialAdMedium, GA::ShowInterstitialAdLow};
    Logging::Log(kLines[static_cast<int>(tier)]);
    AdmobGA_Helper::GA_Log(kReports[static_cast<int>(tier)]);
  } else {
    Logging::Log("Zelk >> Admob:iad:ShowCall:Offline");
    AdmobGA_Helper::GA_Log(GA::InterstialOffline);
  }
  ShowInterAd(tier);
}

void AdmobAdsManager::ShowInterAd(AD_R_T tier) {
  std::shared_ptr<ads_sdk::InterstitialAd> ad = InterstitialSlot(tier).load();
  if (ad && ad->CanShowAd()) {
    static constexpr GA kReports[] = {GA::InterstitialAdWillDisplayHigh, GA::InterstitialAdWillDisplayMedium,
                                      GA::InterstitialAdWillDisplayLow};
    Logging::Log("Zelk >> Admob:iad:WillDisplay");
    AdmobGA_Helper::GA_Log(kReports[static_cast<int>(tier)]);
    Logging::Log(std::string("Showing interstitial ad. ") + TierText(tier));
    ad->Show();
  } else {
    Logging::Log(std::string(TierText(tier)) + " Interstitial ad is not ready yet.");
  }
}
