// The rewarded video waterfall: load at the current tier, fall back on no fill, show with the
// caller's reward routine, which always runs on the main thread.
#include "ad_event_logs.h"
#include "admob_ads_manager.h"

using ads_sdk::AdRequest;
using GA = AdmobGAEvents;
using Tier = AdmobAdsManager::AD_R_T;

namespace {

// One tier of the rewarded waterfall: everything its steps write, report and use. The step texts
// are "Zelk >> Admob:rad:" + step; the regular ones are a fixed word + `suffix`, the others are
// spelt out per tier.
struct RewardedTier {
  const char* suffix;
  const char* displayedStep;    // Low's is spelt "ecpm"
  const char* closedStep;       // Medium's has no suffix
  const char* showCallStep;     // High's has no suffix
  const char* willDisplayStep;  // High's has no suffix
  // Pointers to members, so the shared table can name a slot and an ad unit while each manager
  // supplies its own objects.
  std::atomic<std::shared_ptr<ads_sdk::RewardedAd>> AdmobAdsManager::*slot;
  std::string AdmobId::*unit;
  // The next tier's notification: this tier's load subscribes to it, its loaded, opened and closed
  // steps unsubscribe one entry, its no fill raises it. None at Low.
  Notification* next;
  // The notification this tier's load unsubscribes one entry from: Low's at High, Medium's at
  // Medium. None at Low.
  Notification* leftBehind;
  // Low's load leaves the status as it was.
  bool loadMarksLoading;
  // The current tier after this one has no fill: High to Medium, Medium to Low, and Low back to
  // High, where the next load starts again.
  Tier afterNoFill;
  GA load, loaded, noInventory, displayed, closed, show, willDisplay;
};

// Row indexes this array with the tier's numeric value, so the rows must stay in the order High,
// Medium, Low.
const RewardedTier kTiers[] = {
    {.suffix = "H_Ecpm",
     .displayedStep = "Displayed_H_Ecpm",
     .closedStep = "Closed_H_Ecpm",
     .showCallStep = "ShowCall",
     .willDisplayStep = "WillDisplay",
     .slot = &AdmobAdsManager::rewardBasedVideoHighEcpm,
     .unit = &AdmobId::ADMOB_REWARDED_AD_ID_High_ECPM,
     .next = &AdmobAdsManager::RewardVideoMediumECPM,
     .leftBehind = &AdmobAdsManager::RewardVideoLowECPM,
     .loadMarksLoading = true,
     .afterNoFill = Tier::Medium,
     .load = GA::LoadRewardedAd_H_Ecpm,
     .loaded = GA::RewardedAdLoaded_H_Ecpm,
     .noInventory = GA::RewardedAdNoInventory_H_ECPM,
     .displayed = GA::RewardedAdDisplayed_H_Ecpm,
     .closed = GA::RewardedAdClosed_H_ECPM,
     .show = GA::ShowRewardedAd_H_Ecpm,
     .willDisplay = GA::RewardedAdWillDisplay_H_Ecpm},
    {.suffix = "M_Ecpm",
     .displayedStep = "Displayed_M_Ecpm",
     .closedStep = "Closed",
     .showCallStep = "ShowCall_M_Ecpm",
     .willDisplayStep = "WillDisplay_M_Ecpm",
     .slot = &AdmobAdsManager::rewardBasedVideoMediumEcpm,
     .unit = &AdmobId::ADMOB_REWARDED_AD_ID_Medium_ECPM,
     .next = &AdmobAdsManager::RewardVideoLowECPM,
     .leftBehind = &AdmobAdsManager::RewardVideoMediumECPM,
     .loadMarksLoading = true,
     .afterNoFill = Tier::Low,
     .load = GA::LoadRewardedAd_M_Ecpm,
     .loaded = GA::RewardedAdLoaded_M_Ecpm,
     .noInventory = GA::RewardedAdNoInventory_M_ECPM,
     .displayed = GA::RewardedAdDisplayed_M_Ecpm,
     .closed = GA::RewardedAdClosed_M_ECPM,
     .show = GA::ShowRewardedAd_M_Ecpm,
     .willDisplay = GA::RewardedAdWillDisplay_M_Ecpm},
    {.suffix = "L_Ecpm",
     .displayedStep = "Displayed_L_ecpm",
     .closedStep = "Closed_L_Ecpm",
     .showCallStep = "ShowCall_L_Ecpm",
     .willDisplayStep = "WillDisplay_L_Ecpm",
     .slot = &AdmobAdsManager::rewardBasedVideoLowEcpm,
     .unit = &AdmobId::ADMOB_REWARDED_AD_ID_Low_ECPM,
     .next = nullptr,
     .leftBehind = nullptr,
     .loadMarksLoading = false,
     .afterNoFill = Tier::High,
     .load = GA::LoadRewardedAd_L_Ecpm,
     .loaded = GA::RewardedAdLoaded_L_Ecpm,
     .noInventory = GA::RewardedAdNoInventory_L_ECPM,
     .displayed = GA::RewardedAdDisplayed_L_Ecpm,
     .closed = GA::RewardedAdClosed_L_ECPM,
     .show = GA::ShowRewardedAd_L_Ecpm,
     .willDisplay = GA::RewardedAdWillDisplay_L_Ecpm},
};

const RewardedTier& Row(Tier t) { return kTiers[static_cast<int>(t)]; }
std::string Line(const std::string& step) { return "Zelk >> Admob:rad:" + step; }

}  // namespace

std::atomic<std::shared_ptr<ads_sdk::RewardedAd>>& AdmobAdsManager::RewardedSlot(AD_R_T t) { return this->*Row(t).slot; }

bool AdmobAdsManager::IsRewardedAdReady() {
  // The local shared pointer keeps the ad alive between the null test and CanShowAd, even if a
  // newly loaded ad replaces it in the slot meanwhile.
  std::shared_ptr<ads_sdk::RewardedAd> ad = RewardedSlot(RewardedTiers().Current()).load();
  return ad && ad->CanShowAd();
}

void AdmobAdsManager::LoadRewardedVideo() {
  // A ready ad or an outstanding load makes a further request pointless. The online gate stands
  // last, so it is consulted only when every other condition allows the load.
  if (!isAdmobInitialized || IsRewardedAdReady() || rAdStatus == AdLoadingStatus::Loading || adsRemoteConfigStatus == "0" ||
      AdTypes != AdType::Ad || !PassesOnlineGate(LoadOperation::RewardedVideo))
    return;
  // Read once, so the notifications, the log line and the ad unit all belong to the tier that the
  // outcome handlers will later compare with the flags.
  Tier tier = RewardedTiers().Current();
  const RewardedTier& row = Row(tier);
  // Subscribed before the request, so a no fill finds an entry to raise. For example, High
  // subscribes to the Medium notification; its no fill sets the flags to Medium and raises it,
  // which calls this method again, now subscribing to Low's and taking out the Medium entry just
  // used.
  if (row.next) row.next->Subscribe(*this, LoadOperation::RewardedVideo);
  // Low removes nothing, so the entry that started a Low load stays until the next High load takes
  // it out here.
  if (row.leftBehind) row.leftBehind->Unsubscribe(*this, LoadOperation::RewardedVideo);
  Logging::Log(Line(std::string("LoadRequest_") + row.suffix));
  AdmobGA_Helper::GA_Log(row.load);
  // Set before the request goes out, so it cannot overwrite the status that an outcome handler
  // writes.
  if (row.loadMarksLoading) rAdStatus = AdLoadingStatus::Loading;
  LoadRewarded(ADMOB_ID.*row.unit, AdRequest{}, tier);
}

void AdmobAdsManager::LoadRewarded(const std::string& unitId, const AdRequest& request, AD_R_T tier) {
  // The load may finish after the manager is gone: the weak pointer neither keeps it alive nor
  // lets the callback touch a dead object.
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  ads_sdk::RewardedAd::Load(unitId, request, [weak, tier](std::shared_ptr<ads_sdk::RewardedAd> ad, const ads_sdk::AdError* error) {
    std::shared_ptr<AdmobAdsManager> m = weak.lock();
    if (!m) return;
    // Anything but an ad without an error counts as a failure, including no ad and no error, for
    // which the logged error text is empty.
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
  // The handlers are stored in the ad, so a strong pointer captured in them would form a cycle and
  // keep the ad from being freed.
  std::weak_ptr<ads_sdk::FullScreenAd> weakAd = ad;
  LogPlainAdEvents(*ad, "Rewarded ad");
  ad->OnAdFullScreenContentOpened += [weak, tier] {
    Logging::Log("Rewarded ad full screen content opened.");
    if (auto m = weak.lock()) m->OnRewardedOpened(tier);
  };
  ad->OnAdFullScreenContentClosed += [weak, weakAd, tier] {
    Logging::Log("Rewarded ad full screen content closed.");
    if (auto m = weak.lock()) {
      // Gives up the claim that ShowRewardedVideo made with ClaimScreen, on a close here and on a
      // failed show below.
      m->ReleaseScreen(weakAd);
      m->OnRewardedClosed(tier);
    }
  };
  ad->OnAdFullScreenContentFailed += [weak, weakAd, tier](ads_sdk::AdError error) {
    engine::Log::Error("Rewarded ad failed to open full screen content with error : " + error.ToString());
    if (auto m = weak.lock()) {
      m->ReleaseScreen(weakAd);
      m->OnRewardedFailedToShow(tier);
    }
  };
  // Stored last, so an ad that a reader finds in the slot already has its handlers. The store also
  // drops the slot's hold on the tier's former ad.
  RewardedSlot(tier).store(ad);
}

void AdmobAdsManager::OnRewardedLoaded(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = RewardedTiers();
    // Tested when the step runs on the main thread, not when the SDK reported: an outcome for a
    // tier that is no longer current changes nothing.
    if (!tiers.IsCurrent(tier)) return;
    const RewardedTier& row = Row(tier);
    if (row.next) row.next->Unsubscribe(m, LoadOperation::RewardedVideo);
    rAdStatus = AdLoadingStatus::Loaded;
    Logging::Log(Line(std::string("Loaded_") + row.suffix));
    AdmobGA_Helper::GA_Log(row.loaded);
    tiers.Set(tier);
  });
}

void AdmobAdsManager::OnRewardedFailedToLoad(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager&) {
    Tiers tiers = RewardedTiers();
    if (!tiers.IsCurrent(tier)) return;
    const RewardedTier& row = Row(tier);
    rAdStatus = AdLoadingStatus::NoInventory;
    Logging::Log(Line(std::string("NoInventory_") + row.suffix + " :: Failed"));
    AdmobGA_Helper::GA_Log(row.noInventory);
    // Moved before the raise, because the raised load reads the current tier; the status has also
    // left Loading by then, which would have stopped that load. At Low there is nothing to raise:
    // the flags return to High and no load starts here.
    tiers.Set(row.afterNoFill);
    if (row.next && !row.next->empty()) row.next->Raise();
  });
}

void AdmobAdsManager::OnRewardedOpened(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    if (!RewardedTiers().IsCurrent(tier)) return;
    const RewardedTier& row = Row(tier);
    if (row.next) row.next->Unsubscribe(m, LoadOperation::RewardedVideo);
    rAdStatus = AdLoadingStatus::NotLoaded;
    Logging::Log(Line(row.displayedStep));
    AdmobGA_Helper::GA_Log(row.displayed);
  });
}

// A failed show reports nothing and loads nothing: the flags stay (Low's step sets them to Low,
// which they already are), and the next load asks again at the same tier.
void AdmobAdsManager::OnRewardedFailedToShow(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager&) {
    if (!RewardedTiers().IsCurrent(tier)) return;
    rAdStatus = AdLoadingStatus::NotLoaded;
    Logging::Log(Line("FailedToShow"));
  });
}

void AdmobAdsManager::OnRewardedClosed(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = RewardedTiers();
    if (!tiers.IsCurrent(tier)) return;
    const RewardedTier& row = Row(tier);
    if (row.next) row.next->Unsubscribe(m, LoadOperation::RewardedVideo);
    rAdStatus = AdLoadingStatus::NotLoaded;
    Logging::Log(Line(row.closedStep));
    AdmobGA_Helper::GA_Log(row.closed);
    // Flags and status are set first because the load below reads both. After a Low ad closes, for
    // instance, the new request goes to the High ad unit.
    tiers.Set(Tier::High);
    static_cast<MediationHandler&>(m).LoadRewardedVideo();
  });
}

// False means that nothing was shown; the tier and the status stay as they were, and no load is
// started.
bool AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate _delegate) {
  if (!isAdmobInitialized || AdTypes != AdType::Ad) return false;
  Tier tier = RewardedTiers().Current();
  const RewardedTier& row = Row(tier);
  Logging::Log(Line(row.showCallStep));
  AdmobGA_Helper::GA_Log(row.show);
  std::shared_ptr<ads_sdk::RewardedAd> ad = RewardedSlot(tier).load();
  if (!ad || !ad->CanShowAd()) return false;
  // Claimed only once the ad is known to be showable, so the refusals above leave the screen
  // unclaimed.
  if (!ClaimScreen(ad)) {
    Logging::Log("Rewarded ad not shown: another full-screen ad is on screen.");
    return false;
  }
  Logging::Log(Line(row.willDisplayStep));
  AdmobGA_Helper::GA_Log(row.willDisplay);
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  ad->Show([weak, _delegate](ads_sdk::Reward) {
    // The caller's routine changes preferences and screens: it runs on the main thread.
    OnMain(weak, [_delegate](AdmobAdsManager&) {
      // Calling an empty std::function throws, so a caller may pass no routine.
      if (_delegate) _delegate();
      Logging::Log("Reward Gave");
    });
  });
  return true;
}

void AdmobAdsManager::ShowRewardedVideoBtnEvent() {
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  // The result is dropped: if no ad is shown, EventGiveReward is not called.
  ShowRewardedVideo([weak] {
    if (auto m = weak.lock()) m->EventGiveReward();
  });
}

void AdmobAdsManager::EventGiveReward() { Logging::Log("Reward Successfully Given!"); }
