// The formats on their waterfalls: the gates, the loads and shows at the current tier, and the
// SDK callbacks that hand each outcome to its step. What the steps write, log and report is in
// the formats' tables (waterfall_tables.cpp).
#include "ad_event_logs.h"
#include "admob_ads_manager.h"

using ads_sdk::AdRequest;
using ads_sdk::BannerView;

// --- gates --------------------------------------------------------------------------------------
// A failed gate is silent. Only the online gate, the last one, leaves a mark (PassesOnlineGate).

bool AdmobAdsManager::PassesLoadGates(WaterfallBase& w) {
  // The checks run from cheapest to last, and a false return leaves the waterfall as it was.
  // LoadFullScreen and LoadBanner call this before their load step, so a refused load writes
  // nothing but the online gate's mark.
  const FormatTable& t = w.table();
  // A full-screen ad is asked afresh whether it can show, while a banner counts as ready through
  // its state's loaded flag. A ready format refuses another load, so an unused ad is not replaced.
  bool ready = t.format == LoadOperation::Interstitial   ? IsInterstitialAdReady()
               : t.format == LoadOperation::RewardedVideo ? IsRewardedAdReady()
                                                          : w.state().loaded;
  if (!isAdmobInitialized || ready) return false;
  if (t.stopsWhileLoading && *t.status == AdLoadingStatus::Loading) return false;
  // Exempt formats skip the RemoveAds check and answer to adsRemoteConfigStatus alone: "0" refuses
  // the load, any other text lets it through.
  if (t.exemptFromRemoveAds ? adsRemoteConfigStatus == "0" : !GetAdsStatus()) return false;
  // The short circuit matters: PassesOnlineGate records a stop, so it may run only once every
  // other gate has passed. Asked earlier, it would mark loads refused for other reasons, and the
  // network's return would start them.
  return AdTypes == AdType::Ad && PassesOnlineGate(t.format);
}

// No network check here, unlike the load gates: an ad already in its slot can be shown offline.
bool AdmobAdsManager::PassesShowGates(const FormatTable& t) {
  return (t.exemptFromRemoveAds || GetAdsStatus()) && isAdmobInitialized && AdTypes == AdType::Ad;
}

// --- full-screen formats: interstitial and rewarded video -------------------------------------

template <>
Waterfall<ads_sdk::InterstitialAd>& AdmobAdsManager::FullScreen() {
  return interstitial_;
}
// These specialisations let RegisterFullScreenEvents find the waterfall from the ad type alone.
// They have to be declared before anything instantiates FullScreen for their type.
template <>
Waterfall<ads_sdk::RewardedAd>& AdmobAdsManager::FullScreen() {
  return rewarded_;
}

// The local shared_ptr keeps the ad alive between the null test and CanShowAd, even if the
// callback thread stores another ad in the slot meanwhile.
bool AdmobAdsManager::IsInterstitialAdReady() {
  std::shared_ptr<ads_sdk::InterstitialAd> ad = interstitial_.CurrentAd();
  return ad && ad->CanShowAd();
}

bool AdmobAdsManager::IsRewardedAdReady() {
  std::shared_ptr<ads_sdk::RewardedAd> ad = rewarded_.CurrentAd();
  return ad && ad->CanShowAd();
}

// Sends one request for the current tier and returns at once; the answer comes later through the
// lambda, which only logs, stores the ad and hands the outcome on.
template <class Ad>
void AdmobAdsManager::LoadFullScreen(Waterfall<Ad>& w) {
  if (!PassesLoadGates(w)) return;
  const FormatTable& t = w.table();
  AdRequest request;
  if (t.requestKeyword != nullptr) request.keywords.push_back(t.requestKeyword);
  // The tier is read once and captured by value. The waterfall may have moved on when the answer
  // arrives, and the outcome must still be credited to the tier that was asked for.
  AD_R_T tier = w.Current();
  w.Apply(w.Row(tier).load, tier, *this);
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  try {
    // The row holds a pointer to a member of AdmobId, so the same row picks the id from whichever
    // record Awake chose. Capturing t by reference binds to the table itself, not to this local
    // name, so the table must outlive the callbacks.
    Ad::Load(ADMOB_ID.*w.Row(tier).unit, request, [weak, &t, tier](std::shared_ptr<Ad> ad, const ads_sdk::AdError* error) {
      // The SDK may answer after the manager is gone; the result is then dropped.
      std::shared_ptr<AdmobAdsManager> m = weak.lock();
      if (!m) return;
      if (ad && error == nullptr) {
        Logging::Log(t.loadedLine + ad->GetResponseInfo().ToString());
        m->HandOff(t.format, AdEvent::Loaded, tier);
        m->RegisterFullScreenEvents(ad, t, tier);
      } else {
        engine::Log::Error(t.failedToLoadLine + (error ? error->ToString() : std::string()));
        m->HandOff(t.format, AdEvent::NoFill, tier);
      }
    });
  } catch (const std::exception& e) {
    // The status stays Loading: no later load of the format passes its gates.
    engine::Log::Error(e.what());
  }
}

// SDK callback thread: the ad's events, then the ad into its tier's slot.
template <class Ad>
void AdmobAdsManager::RegisterFullScreenEvents(const std::shared_ptr<Ad>& ad, const FormatTable& t, AD_R_T tier) {
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  // The ad owns its handlers, so a shared_ptr to itself inside them would form a cycle and the ad
  // would never be freed.
  std::weak_ptr<ads_sdk::FullScreenAd> weakAd = ad;
  const std::string name = t.adName;
  LogPlainAdEvents(*ad, name);
  ad->OnAdFullScreenContentOpened += [weak, name, &t, tier] {
    Logging::Log(name + " full screen content opened.");
    if (auto m = weak.lock()) m->HandOff(t.format, AdEvent::Opened, tier);
  };
  ad->OnAdFullScreenContentClosed += [weak, weakAd, name, &t, tier] {
    Logging::Log(name + " full screen content closed.");
    if (auto m = weak.lock()) {
      // The screen is given back here, on the callback thread, and not in the Closed step: another
      // ad can claim it without waiting for the main thread's next frame.
      m->ReleaseScreen(weakAd);
      m->HandOff(t.format, AdEvent::Closed, tier);
    }
  };
  // Handlers added with += accumulate, so this extra one makes the failure line appear twice for
  // formats whose table asks for it.
  if (t.failedToOpenLoggedTwice) {
    ad->OnAdFullScreenContentFailed += [&t](ads_sdk::AdError error) { engine::Log::Error(t.failedToOpenLine + error.ToString()); };
  }
  ad->OnAdFullScreenContentFailed += [weak, weakAd, &t, tier](ads_sdk::AdError error) {
    engine::Log::Error(t.failedToOpenLine + error.ToString());
    if (auto m = weak.lock()) {
      // The show claimed the screen before calling Show, so a failure has to release it just as a
      // close does; otherwise this ad would block the others for as long as it lives.
      m->ReleaseScreen(weakAd);
      m->HandOff(t.format, AdEvent::FailedToShow, tier);
    }
  };
  // Stored last, so that whoever takes the ad from the slot finds its handlers already attached.
  FullScreen<Ad>().Store(tier, ad);
}

void AdmobAdsManager::ShowInterstitial() {
  Waterfall<ads_sdk::InterstitialAd>& w = interstitial_;
  if (!PassesShowGates(w.table())) return;
  // One tier serves the whole show: the row, the slot and both steps must speak of the same tier
  // even if a step moves the waterfall.
  AD_R_T tier = w.Current();
  const TierRow& row = w.Row(tier);
  // Offline it says so and shows all the same: an ad loaded earlier still shows.
  w.Apply(Online() ? row.showCall : w.table().offlineShowCall, tier, *this);
  std::shared_ptr<ads_sdk::InterstitialAd> ad = w.Slot(tier);
  if (!ad || !ad->CanShowAd()) {
    Logging::Log(row.notReadyLine);
    return;
  }
  // Claimed only after CanShowAd, so an ad that cannot show never occupies the screen, and before
  // the willDisplay step, so that a refused show does not count as displayed.
  if (!ClaimScreen(ad)) {
    Logging::Log("Interstitial ad not shown: another full-screen ad is on screen.");
    return;
  }
  w.Apply(row.willDisplay, tier, *this);
  Logging::Log(row.showingLine);
  ad->Show();
}

// True means only that the ad was asked to show. The reward is reported separately through
// _delegate, and a failure to open arrives later as FailedToShow.
bool AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate _delegate) {
  Waterfall<ads_sdk::RewardedAd>& w = rewarded_;
  if (!PassesShowGates(w.table())) return false;
  AD_R_T tier = w.Current();
  const TierRow& row = w.Row(tier);
  w.Apply(row.showCall, tier, *this);
  std::shared_ptr<ads_sdk::RewardedAd> ad = w.Slot(tier);
  if (!ad || !ad->CanShowAd()) return false;
  if (!ClaimScreen(ad)) {
    Logging::Log("Rewarded ad not shown: another full-screen ad is on screen.");
    return false;
  }
  w.Apply(row.willDisplay, tier, *this);
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  ad->Show([weak, _delegate](ads_sdk::Reward) {
    // The caller's routine changes preferences and screens: it runs on the main thread.
    OnMain(weak, [_delegate](AdmobAdsManager&) {
      // An empty delegate is allowed; the log line is written either way.
      if (_delegate) _delegate();
      Logging::Log("Reward Gave");
    });
  });
  return true;
}

void AdmobAdsManager::ShowRewardedVideoBtnEvent() {
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  // The delegate may wait as long as the ad is on screen, so it holds the manager weakly.
  ShowRewardedVideo([weak] {
    if (auto m = weak.lock()) m->EventGiveReward();
  });
}

void AdmobAdsManager::EventGiveReward() { Logging::Log("Reward Successfully Given!"); }

void AdmobAdsManager::LoadInterstitial() { LoadFullScreen(interstitial_); }
void AdmobAdsManager::LoadRewardedVideo() { LoadFullScreen(rewarded_); }

// --- banners ------------------------------------------------------------------------------------
// A load creates the view of the current tier; the next show requests its ad. A view stays in its
// slot and shows again once loaded.

void AdmobAdsManager::LoadBanner(Waterfall<BannerView>& w) {
  if (!PassesLoadGates(w)) return;
  const FormatTable& t = w.table();
  AD_R_T tier = w.Current();
  w.Apply(w.Row(tier).load, tier, *this);
  std::shared_ptr<BannerView> view = BannerView::Create(ADMOB_ID.*w.Row(tier).unit, t.bannerSize, t.createdAt);
  // Nothing could hide a view once the slot forgets it: it goes now.
  if (std::shared_ptr<BannerView> replaced = w.Store(tier, view)) replaced->Destroy();
  // Handlers can follow the storing here, because creating the view requests no ad: there is no
  // event to miss before the first show.
  RegisterBannerEvents(view, t, tier);
}

// Exceptions from the steps or the view end in the log and do not reach the caller; the gates
// stand outside the try.
void AdmobAdsManager::ShowBanner(Waterfall<BannerView>& w, BannerPosition position) {
  const FormatTable& t = w.table();
  if (!PassesShowGates(t)) return;
  try {
    AD_R_T tier = w.Current();
    w.Apply(w.Row(tier).showCall, tier, *this);
    std::shared_ptr<BannerView> view = w.Slot(tier);
    if (!view) return;
    w.Apply(w.Row(tier).willDisplay, tier, *this);
    BannerLoadOrShow(w);
    // The cast carries the number over unchanged, so BannerPosition and AdPosition must give the
    // same values to the same places.
    view->SetPosition(static_cast<ads_sdk::AdPosition>(position));
  } catch (const std::exception& e) {
    Logging::Log(std::string(t.showErrorPrefix) + e.what());
  }
}

// Each show while the status is not Loaded sends a new request for the current tier's view.
void AdmobAdsManager::BannerLoadOrShow(Waterfall<BannerView>& w) {
  std::shared_ptr<BannerView> view = w.CurrentAd();
  if (!view) return;
  if (*w.table().status != AdLoadingStatus::Loaded) view->LoadAd(AdRequest{});
  view->Show();
}

// Goes through all tiers, not just the current one: a view shown at High may still be on screen
// after the waterfall has moved to Medium. Hidden views stay in their slots for the next show, and
// the line is logged once per view found.
void AdmobAdsManager::HideBanner(Waterfall<BannerView>& w) {
  for (AD_R_T tier : {AD_R_T::High, AD_R_T::Medium, AD_R_T::Low}) {
    std::shared_ptr<BannerView> view = w.Slot(tier);
    if (!view) continue;
    Logging::Log(w.table().hideLine);
    view->Hide();
  }
}

void AdmobAdsManager::RegisterBannerEvents(const std::shared_ptr<BannerView>& view, const FormatTable& t, AD_R_T tier) {
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  std::weak_ptr<BannerView> weakView = view;
  // Copied into each handler below. A view can be loaded more than once, so these handlers may
  // fire repeatedly, with the tier the view was created for.
  auto handOff = [weak, &t, tier](AdEvent event) {
    if (auto m = weak.lock()) m->HandOff(t.format, event, tier);
  };
  view->OnBannerAdLoaded += [weakView, &t, handOff] {
    std::shared_ptr<BannerView> v = weakView.lock();
    Logging::Log(t.loadedLine + (v ? v->GetResponseInfo().ToString() : std::string()));
    handOff(AdEvent::Loaded);
  };
  view->OnBannerAdLoadFailed += [&t, handOff](ads_sdk::AdError error) {
    engine::Log::Error(t.failedToLoadLine + error.ToString());
    handOff(AdEvent::NoFill);
  };
  const std::string name = t.adName;
  LogPlainAdEvents(*view, name);
  // Banners never claim the screen, so unlike the full-screen handlers these have nothing to
  // release.
  view->OnAdFullScreenContentOpened += [name, handOff] {
    Logging::Log(name + " full screen content opened.");
    handOff(AdEvent::Opened);
  };
  view->OnAdFullScreenContentClosed += [name, handOff] {
    Logging::Log(name + " full screen content closed.");
    handOff(AdEvent::Closed);
  };
}

// Both banner sizes run the same code; what differs is the waterfall passed in, with its table,
// state and slots.
void AdmobAdsManager::LoadSmallBanner() { LoadBanner(smallBanner_); }
void AdmobAdsManager::LoadMediumBanner() { LoadBanner(mediumBanner_); }
void AdmobAdsManager::ShowSmallBanner(BannerPosition position) { ShowBanner(smallBanner_, position); }
void AdmobAdsManager::ShowMediumBanner(BannerPosition position) { ShowBanner(mediumBanner_, position); }
void AdmobAdsManager::HideSmallBanner() { HideBanner(smallBanner_); }
void AdmobAdsManager::HideMediumBanner() { HideBanner(mediumBanner_); }
