// The interstitial waterfall: load at the current tier, fall back on no fill, show on request.
#include "ad_event_logs.h"
#include "admob_ads_manager.h"
#include "progress/progress.h"

using ads_sdk::AdRequest;
using GA = AdmobGAEvents;
using Tier = AdmobAdsManager::AD_R_T;

namespace {

// One tier of the interstitial waterfall: everything its steps write, report and use. The step
// texts are "Zelk >> Admob:iad:" + step; most steps are a fixed word + `suffix`.
struct InterstitialTier {
  const char* suffix;
  // The show call's text is not regular: Medium and Low spell it "Ecmp".
  const char* showCallStep;
  // A pointer to member, so one static row can name the slot of whichever manager uses it. The
  // slot is atomic because the load callback stores to it outside OnMain, while shows and ready
  // checks read it.
  std::atomic<std::shared_ptr<ads_sdk::InterstitialAd>> AdmobAdsManager::*slot;
  // Holds the member's address, not its text, so a load reads the id that ADMOB_ID has at that
  // moment.
  std::string AdmobId::*unit;
  // The next tier's notification: this tier's load subscribes to it, its loaded, opened and closed
  // steps unsubscribe one entry, its no fill raises it. None at Low.
  Notification* next;
  Tier afterNoFill;
  // Low's opened step does its work whichever tier is current.
  bool openedRegardlessOfFlags;
  GA load, loaded, noInventory, show, willDisplay, displayed, closed;
};

// Row indexes this table by the tier's number, so the rows must stay in the enum's order.
// Row(Tier::Medium) is kTiers[1], which uses interstitial2 and falls back to Low.
const InterstitialTier kTiers[] = {
    {.suffix = "H_Ecpm",
     .showCallStep = "ShowCall_H_Ecpm",
     .slot = &AdmobAdsManager::interstitial,
     .unit = &AdmobId::ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM,
     .next = &AdmobAdsManager::mediumECPM,
     .afterNoFill = Tier::Medium,
     .openedRegardlessOfFlags = false,
     .load = GA::LoadInterstitialHighAd,
     .loaded = GA::InterstitialAdLoadedHigh,
     .noInventory = GA::InterstitialAdNoInventoryHigh,
     .show = GA::ShowInterstitialAdHigh,
     .willDisplay = GA::InterstitialAdWillDisplayHigh,
     .displayed = GA::InterstitialAdDisplayedHigh,
     .closed = GA::InterstitialAdClosed_High_ECPM},
    {.suffix = "M_Ecpm",
     .showCallStep = "ShowCall_M_Ecmp",
     .slot = &AdmobAdsManager::interstitial2,
     .unit = &AdmobId::ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM,
     .next = &AdmobAdsManager::lowEcpm,
     .afterNoFill = Tier::Low,
     .openedRegardlessOfFlags = false,
     .load = GA::LoadInterstitialMediumAd,
     .loaded = GA::InterstitialAdLoadedMedium,
     .noInventory = GA::InterstitialAdNoInventoryMedium,
     .show = GA::ShowInterstitialAdMedium,
     .willDisplay = GA::InterstitialAdWillDisplayMedium,
     .displayed = GA::InterstitialAdDisplayedMedium,
     .closed = GA::InterstitialAdClosed_Medium_ECPM},
    {.suffix = "L_Ecpm",
     .showCallStep = "ShowCall_L_Ecmp",
     .slot = &AdmobAdsManager::interstitial3,
     .unit = &AdmobId::ADMOB_INTERTITIAL_AD_ID_LOW_ECPM,
     .next = nullptr,
     .afterNoFill = Tier::High,
     .openedRegardlessOfFlags = true,
     .load = GA::LoadInterstitialLowAd,
     .loaded = GA::InterstitialAdLoadedLow,
     .noInventory = GA::InterstitialAdNoInventorylow,  // sic: lower-case "low"
     .show = GA::ShowInterstitialAdLow,
     .willDisplay = GA::InterstitialAdWillDisplayLow,
     .displayed = GA::InterstitialAdDisplayedLow,
     .closed = GA::InterstitialAdClosed_Low_ECPM},
};

const InterstitialTier& Row(Tier t) { return kTiers[static_cast<int>(t)]; }
std::string Line(const std::string& step) { return "Zelk >> Admob:iad:" + step; }

// This can only set the flag: when progress::kRemoveAds reads 1, the flag keeps its value and is
// not cleared.
void MarkInitializedUnlessAdsRemoved() {
  if (progress::Read(progress::kRemoveAds) != 1) AdmobAdsManager::IsInitilized = true;
}

}  // namespace

std::atomic<std::shared_ptr<ads_sdk::InterstitialAd>>& AdmobAdsManager::InterstitialSlot(AD_R_T t) {
  // The dot binds tighter than ->*, so the row's slot is read first and then applied to this
  // manager.
  return this->*Row(t).slot;
}

bool AdmobAdsManager::IsInterstitialAdReady() {
  // load() gives a shared_ptr copy, which keeps the ad alive between the null test and CanShowAd.
  std::shared_ptr<ads_sdk::InterstitialAd> ad = InterstitialSlot(InterstitialTiers().Current()).load();
  return ad && ad->CanShowAd();
}

// Requests an ad for the current tier. A repeated call does nothing while an ad is ready or a
// request is marked as running.
void AdmobAdsManager::LoadInterstitial() {
  if (!isAdmobInitialized || IsInterstitialAdReady() || iAdStatus == AdLoadingStatus::Loading || !GetAdsStatus() ||
      AdTypes != AdType::Ad || !PassesOnlineGate(LoadOperation::Interstitial))
    return;
  AdRequest request;
  request.keywords.push_back(kInterstitialKeyword);
  Tier tier = InterstitialTiers().Current();
  const InterstitialTier& row = Row(tier);
  Logging::Log(Line(std::string("LoadRequest_") + row.suffix));
  if (row.next) row.next->Subscribe(*this, LoadOperation::Interstitial);
  AdmobGA_Helper::GA_Log(row.load);
  // Set before the request, so the result of a callback that comes back at once is not overwritten
  // with Loading.
  iAdStatus = AdLoadingStatus::Loading;
  try {
    LoadInter(ADMOB_ID.*row.unit, request, tier);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}

// The callback carries the tier that was requested. If the current tier has changed by the time it
// comes, the load steps can tell and leave the shared status alone.
void AdmobAdsManager::LoadInter(const std::string& unitId, const AdRequest& request, AD_R_T tier) {
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  ads_sdk::InterstitialAd::Load(unitId, request, [weak, tier](std::shared_ptr<ads_sdk::InterstitialAd> ad, const ads_sdk::AdError* error) {
    std::shared_ptr<AdmobAdsManager> m = weak.lock();
    if (!m) return;
    // Success needs both an ad and no error; any other combination counts as a failed load.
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
  // The ad holds these handlers, so they refer to it weakly; a shared_ptr would keep it alive for
  // good.
  std::weak_ptr<ads_sdk::FullScreenAd> weakAd = ad;
  LogPlainAdEvents(*ad, "Interstitial ad");
  ad->OnAdFullScreenContentOpened += [weak, tier] {
    Logging::Log("Interstitial ad full screen content opened.");
    if (auto m = weak.lock()) m->onInterOpen(tier);
  };
  ad->OnAdFullScreenContentClosed += [weak, weakAd, tier] {
    Logging::Log("Interstitial ad full screen content closed.");
    if (auto m = weak.lock()) {
      // Gives back the claim made in ShowInterAd, so another full-screen ad can take the screen.
      m->ReleaseScreen(weakAd);
      m->onInterClose(tier);
    }
  };
  ad->OnAdFullScreenContentFailed += [](ads_sdk::AdError error) {
    engine::Log::Error("Interstitial ad failed to open full screen content with error : " + error.ToString());
  };
  ad->OnAdFullScreenContentFailed += [weak, weakAd, tier](ads_sdk::AdError error) {
    engine::Log::Error("Interstitial ad failed to open full screen content with error : " + error.ToString());
    if (auto m = weak.lock()) {
      // A failed show has to give the screen back as well, before the waterfall moves on.
      m->ReleaseScreen(weakAd);
      m->onInterShowFailed(tier);
    }
  };
  // Stored last, so a show that reads the slot gets an ad whose handlers are already attached.
  InterstitialSlot(tier).store(ad);
}

void AdmobAdsManager::onInterLoadSuccess(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = InterstitialTiers();
    if (!tiers.IsCurrent(tier)) return;
    const InterstitialTier& row = Row(tier);
    iAdStatus = AdLoadingStatus::Loaded;
    Logging::Log(Line(std::string("Loaded_") + row.suffix));
    AdmobGA_Helper::GA_Log(row.loaded);
    // The tier has filled, so the fallback entry added by its load must go, or a later Raise would
    // still find it.
    if (row.next) row.next->Unsubscribe(m, LoadOperation::Interstitial);
    tiers.Set(tier);
    MarkInitializedUnlessAdsRemoved();
  });
}

namespace {
// The no-fill step at `tier`, when it is current: the flags move on and the next tier's
// notification is raised. Returns whether it ran.
bool NoFillAt(Tier tier) {
  AdmobAdsManager::Tiers tiers = AdmobAdsManager::InterstitialTiers();
  if (!tiers.IsCurrent(tier)) return false;
  const InterstitialTier& row = Row(tier);
  // Replaces Loading before Raise, because LoadInterstitial returns early while a load is marked
  // as running.
  MediationHandler::iAdStatus = AdLoadingStatus::NoInventory;
  Logging::Log(Line(std::string("NoInventory_") + row.suffix + " :: Ad Failed to load"));
  AdmobGA_Helper::GA_Log(row.noInventory);
  // Also ahead of Raise, so a load it starts uses the new tier: after High's no fill, the unit is
  // ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM.
  tiers.Set(row.afterNoFill);
  if (row.next && !row.next->empty()) row.next->Raise();
  return true;
}
}  // namespace

void AdmobAdsManager::onInterLoadFailed(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager&) { NoFillAt(tier); });
}

// A failed show counts as a no fill at its tier and goes on to request the next tier. The
// notification alone cannot: the entry the tier's load put there left with its loaded step. After
// Low the waterfall rests at High, as after Low's no fill.
void AdmobAdsManager::onInterShowFailed(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    // If Raise has already set iAdStatus to Loading, this load returns at its first check and the
    // tier is not requested twice. When NoFillAt returns false, the tier was not current and
    // nothing is requested.
    if (NoFillAt(tier) && Row(tier).next) static_cast<MediationHandler&>(m).LoadInterstitial();
  });
}

void AdmobAdsManager::onInterOpen(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    const InterstitialTier& row = Row(tier);
    // This and isAdPlaying describe the ad on screen whichever tier it came from, so they are set
    // before the current-tier test.
    iAdStatus = AdLoadingStatus::NotLoaded;
    isAdPlaying = true;
    if (!row.openedRegardlessOfFlags && !InterstitialTiers().IsCurrent(tier)) return;
    AdmobGA_Helper::GA_Log(row.displayed);
    Logging::Log(Line(std::string("Displayed_") + row.suffix));
    if (row.next) row.next->Unsubscribe(m, LoadOperation::Interstitial);
  });
}

// The report, isAdPlaying and the status are handled for a close at any tier; the cleanup and the
// return to High happen only when the tier is current.
void AdmobAdsManager::onInterClose(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = InterstitialTiers();
    const InterstitialTier& row = Row(tier);
    AdmobGA_Helper::GA_Log(row.closed);
    isAdPlaying = false;
    iAdStatus = AdLoadingStatus::NotLoaded;
    if (tiers.IsCurrent(tier)) {
      if (auto ad = m.InterstitialSlot(tier).load()) ad->Destroy();
      if (row.next) row.next->Unsubscribe(m, LoadOperation::Interstitial);
      // Must precede the load below, which then asks for High's unit instead of the tier just
      // shown.
      tiers.Set(Tier::High);
      Logging::Log(Line(std::string("Closed_") + row.suffix));
    }
    // Requests the next ad as soon as one closes, so it has time to load before the next
    // ShowInterstitial.
    static_cast<MediationHandler&>(m).LoadInterstitial();
  });
}

void AdmobAdsManager::ShowInterstitial() {
  if (!GetAdsStatus() || !isAdmobInitialized || AdTypes != AdType::Ad) return;
  Tier tier = InterstitialTiers().Current();
  // Being offline changes only the log and the report; an ad loaded earlier can still be shown.
  if (Online()) {
    Logging::Log(Line(Row(tier).showCallStep));
    AdmobGA_Helper::GA_Log(Row(tier).show);
  } else {
    Logging::Log(Line("ShowCall:Offline"));
    AdmobGA_Helper::GA_Log(GA::InterstialOffline);
  }
  ShowInterAd(tier);
}

void AdmobAdsManager::ShowInterAd(AD_R_T tier) {
  std::shared_ptr<ads_sdk::InterstitialAd> ad = InterstitialSlot(tier).load();
  if (ad && ad->CanShowAd()) {
    // Claimed only after the ready check, so an ad that cannot show does not take the screen. The
    // closed and failed handlers release it.
    if (!ClaimScreen(ad)) {
      Logging::Log("Interstitial ad not shown: another full-screen ad is on screen.");
      return;
    }
    Logging::Log(Line("WillDisplay"));
    AdmobGA_Helper::GA_Log(Row(tier).willDisplay);
    Logging::Log(std::string("Showing interstitial ad. ") + TierText(tier));
    ad->Show();
  } else {
    // No load is started from here; an ad that is not ready is only logged.
    Logging::Log(std::string(TierText(tier)) + " Interstitial ad is not ready yet.");
  }
}
