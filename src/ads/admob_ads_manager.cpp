// The ad manager's life: set-up, start-up and the adapter walk, the hand-off of SDK outcomes, the
// online gate, the one full-screen place, and the app-open ad.
#include "ad_event_logs.h"
#include "admob_ads_manager.h"

#include "progress/progress.h"

using ads_sdk::AdRequest;
using GA = AdmobGAEvents;

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// numbers must match AdTier's enumerators.
const engine::EnumInfo& engine::EnumTraits<AdTier>::Info() {
  static const EnumInfo info{"AD_R_T", {{"High", 0}, {"Medium", 1}, {"Low", 2}}};
  return info;
}

// The weak reference is locked when the part runs, not when it is queued, so waiting parts do not
// keep the manager alive. IsAlive is asked as well, because a shared_ptr elsewhere can keep the
// object after the engine has destroyed it.
void AdmobAdsManager::OnMain(const std::weak_ptr<AdmobAdsManager>& manager, std::function<void(AdmobAdsManager&)> part) {
  ads_sdk::MainThreadDispatcher::Enqueue([manager, part = std::move(part)] {
    std::shared_ptr<AdmobAdsManager> m = manager.lock();
    if (m && m->IsAlive()) part(*m);
  });
}

void AdmobAdsManager::Awake() {
  world().DontDestroyOnLoad(&gameObject());
  removeAds = progress::Read(progress::kRemoveAds) == 1;
  // The comparison is strict against kAdsMemoryThresholdMB: a device reporting 1500 gets NoAd, one
  // reporting 1501 gets Ad. NoAd then closes both the load and the show gates.
  if (world().device().figures().systemMemoryMB > kAdsMemoryThresholdMB) {
    Logging::Log("Zelk >> System Memory is greater than 1024, Showing Ads");
    AdTypes = AdType::Ad;
  } else {
    Logging::Log("Zelk >> System Memory is less than or equal to 1024, Not Showing Ads");
    AdTypes = AdType::NoAd;
  }
  // Has to be settled before any load, since every load takes its unit id from ADMOB_ID.
  ADMOB_ID = enableTestAds ? TestAdmob_ID : AndroidAdmob_ID;
  instance = Self<AdmobAdsManager>();
  // Seeded with the real state, so the first Update sees a change only if there was one. A start
  // offline gives false, and the first online frame then resumes the stopped loads.
  wasOnline_ = Online();
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  appStateSubscription_ = ads_sdk::AppStateEventNotifier::Subscribe([weak](ads_sdk::AppState state) {
    if (auto m = weak.lock()) m->OnAppStateChanged(state);
  });
}

void AdmobAdsManager::Start() {
  try {
    Init();
  } catch (...) {
    // An SDK that fails to start leaves the game without ads, silently.
  }
  // Outside the try, so the call is scheduled even when Init threw. If no ad has arrived after the
  // 3 seconds, ShowAppOpenAd just logs that.
  Invoke("ShowAppOpenAd", kAppOpenShowDelaySeconds);
}

// Acts on the change, not the state: for frames offline, offline, online, online the resume runs
// once, at the third.
void AdmobAdsManager::Update() {
  bool online = Online();
  if (online && !wasOnline_) ResumeStoppedWaterfalls();
  wasOnline_ = online;
}

void AdmobAdsManager::OnDestroy() { ads_sdk::AppStateEventNotifier::Unsubscribe(appStateSubscription_); }

// Returns before the SDK is ready. The rest follows in the callback: adapters are walked on the
// main thread, and the main one opens the load gates and starts the first loads.
void AdmobAdsManager::Init() {
  AdmobGA_Helper::GA_Log(GA::Initializing);
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  ads_sdk::AdsSdk::Initialize([weak](const ads_sdk::InitializationStatus& status) {
    // The adapter walk uses the store, the network and banner views: it runs on the main thread.
    OnMain(weak, [status](AdmobAdsManager& m) {
      Logging::Log("Zelk >> Admob:Initialized");
      AdmobGA_Helper::GA_Log(GA::Initialized);
      for (const auto& [className, adapter] : status.adapters) {
        if (adapter.state == ads_sdk::AdapterStatus::State::NotReady) {
          Logging::Log("Zelk >> Adapter: " + adapter.description + " not ready.Name=" + className);
          AdmobGA_Helper::GA_Log(GA::AdaptersNotInitialized);
        } else if (adapter.state == ads_sdk::AdapterStatus::State::Ready) {
          Logging::Log("Zelk >> Adapter: " + className + " is initialized.");
          m.MediationAdapterConsent(className);
        }
      }
    });
  });
}

// Same route as Start, but a failure is logged. When the main adapter reports ready again, the
// formats are asked to load again and their gates turn away those already ready, while the
// app-open ad is replaced without such a check.
void AdmobAdsManager::initAdmob() {
  try {
    Init();
  } catch (...) {
    Logging::Log("E_Admob_Initialization");
  }
}

void AdmobAdsManager::MediationAdapterConsent(const std::string& AdapterClassname) {
  // A substring match, so a longer class name containing kMainEntryClass passes too; other
  // adapters are only logged.
  if (AdapterClassname.find(ads_sdk::kMainEntryClass) == std::string::npos) return;
  Logging::Log("Zelk >> Admob consent is send");
  // Must precede the loads below: PassesLoadGates refuses everything while this is false.
  isAdmobInitialized = true;
  for (LoadOperation format : {LoadOperation::Interstitial, LoadOperation::RewardedVideo, LoadOperation::SmallBanner,
                               LoadOperation::MediumBanner})
    RunLoad(*this, format);
  LoadAppOpenAd();
}

// Both sources must agree. The stored value is read again on each call, so writing 1 stops ads at
// once; but if it was 1 in Awake, setting it back to 0 changes nothing for this manager.
bool AdmobAdsManager::GetAdsStatus() { return !removeAds && progress::Read(progress::kRemoveAds) == 0; }

bool AdmobAdsManager::Online() {
  return world().device().reachability() != engine::NetworkReachability::NotReachable;
}

bool AdmobAdsManager::PassesOnlineGate(LoadOperation format) {
  bool online = Online();
  // Written on success too, so a load that passes clears an older mark and is not repeated when
  // the network next returns. The format's number is the index, so LoadOperation must stay within
  // the array's four places.
  stoppedOffline_[static_cast<size_t>(format)] = !online;
  return online;
}

void AdmobAdsManager::ResumeStoppedWaterfalls() {
  static constexpr LoadOperation kFormats[] = {LoadOperation::Interstitial, LoadOperation::RewardedVideo,
                                               LoadOperation::SmallBanner, LoadOperation::MediumBanner};
  for (LoadOperation format : kFormats) {
    bool& stopped = stoppedOffline_[static_cast<size_t>(format)];
    if (!stopped) continue;
    // Cleared before the load, because RunLoad can reach the online gate again and set the mark
    // anew if the network has just dropped.
    stopped = false;
    waterfall(format).state().flags.Set(AdTier::High);
    RunLoad(*this, format);
  }
}

// Only plain values travel with the part, nothing from the callback's stack. A NoFill for the
// interstitial at High, for example, becomes interstitial_.Run(NoFill, High, m) on the main
// thread.
void AdmobAdsManager::HandOff(LoadOperation format, AdEvent event, AD_R_T tier) {
  OnMain(Weak(), [format, event, tier](AdmobAdsManager& m) { m.waterfall(format).Run(event, tier, m); });
}

WaterfallBase& AdmobAdsManager::waterfall(LoadOperation format) {
  switch (format) {
    case LoadOperation::Interstitial: return interstitial_;
    case LoadOperation::RewardedVideo: return rewarded_;
    case LoadOperation::SmallBanner: return smallBanner_;
    case LoadOperation::MediumBanner: return mediumBanner_;
  }
  // Reached only by a value outside the enumerators; a reference has to be returned even then.
  return interstitial_;
}

bool AdmobAdsManager::ClaimScreen(const std::shared_ptr<ads_sdk::FullScreenAd>& ad) {
  std::lock_guard lock(screenMutex_);
  // An expired holder locks to null and counts as free, so an ad destroyed without a close event
  // cannot block the screen. The holder itself may claim again. The mutex makes test and claim one
  // step for shows on different threads.
  if (std::shared_ptr<ads_sdk::FullScreenAd> current = onScreen_.lock(); current && current != ad) return false;
  onScreen_ = ad;
  return true;
}

void AdmobAdsManager::ReleaseScreen(const std::weak_ptr<ads_sdk::FullScreenAd>& ad) {
  std::lock_guard lock(screenMutex_);
  // The same ad, whether or not it is still alive.
  if (!onScreen_.owner_before(ad) && !ad.owner_before(onScreen_)) onScreen_.reset();
}

void AdmobAdsManager::ConsentAsked() { consentWaiting_ = true; }

void AdmobAdsManager::ConsentAnswered() {
  // Lowered first, or the show below would be held back again. The exchange then consumes the held
  // mark, so several held shows lead to one.
  consentWaiting_ = false;
  if (appOpenHeld_.exchange(false)) ShowAppOpenAd();
}

std::chrono::system_clock::time_point AdmobAdsManager::Now() const {
  return world().clock().Now(world().unscaledTime());
}

// Uses the callback thread's own time, or 0 seconds when there is no current network, and converts
// it through the same clock as Now, so that both can be compared with _expireTime.
int64_t AdmobAdsManager::NowOnCallbackThread() const {
  ads_sdk::AdNetwork* n = ads_sdk::AdNetwork::Current();
  double seconds = n ? n->callbackThread().Now() : 0;
  auto t = world().clock().Now(seconds);
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// --- app-open ad --------------------------------------------------------------------------------

void AdmobAdsManager::LoadAppOpenAd() {
  // The exchange empties the slot and takes the old ad in one step, so other threads cannot pick
  // it up from the slot once it is being destroyed.
  if (std::shared_ptr<ads_sdk::AppOpenAd> old = appOpenAd.exchange(nullptr)) old->Destroy();
  Logging::Log("Loading the app open ad.");
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  ads_sdk::AppOpenAd::Load(ADMOB_ID.ADMOB_APPOPEN_AD_ID, AdRequest{},
                           [weak](std::shared_ptr<ads_sdk::AppOpenAd> ad, const ads_sdk::AdError* error) {
                             std::shared_ptr<AdmobAdsManager> m = weak.lock();
                             if (!m) return;
                             if (error != nullptr || !ad) {
                               engine::Log::Error("app open ad failed to load an ad with error : " +
                                                  (error ? error->ToString() : std::string()));
                               return;
                             }
                             Logging::Log("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
                             // The expiry is written before the ad and the flag, so a reader that
                             // finds both set also finds this ad's expiry. Four hours add
                             // 14,400,000 ms to the moment of loading.
                             m->_expireTime = m->NowOnCallbackThread() +
                                              std::chrono::duration_cast<std::chrono::milliseconds>(kAppOpenLifetime).count();
                             m->appOpenAd = ad;
                             isAppOpenAdLoaded = true;
                             m->RegisterEventHandlers(ad);
                           });
}

void AdmobAdsManager::RegisterEventHandlers(const std::shared_ptr<ads_sdk::AppOpenAd>& ad) {
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  LogPlainAdEvents(*ad, "App open ad");
  ad->OnAdFullScreenContentOpened += [] { Logging::Log("App open ad full screen content opened."); };
  std::weak_ptr<ads_sdk::FullScreenAd> weakAd = ad;
  ad->OnAdFullScreenContentClosed += [weak, weakAd] {
    Logging::Log("App open ad full screen content closed.");
    isAppOpenAdLoaded = false;
    if (auto m = weak.lock()) {
      m->ReleaseScreen(weakAd);
      // The shown ad is used up, so the next is requested straight away; after a failed show the
      // request waits 3 seconds instead.
      m->LoadAppOpenAd();
    }
  };
  ad->OnAdFullScreenContentFailed += [weak, weakAd](ads_sdk::AdError error) {
    isAppOpenAdLoaded = false;
    if (auto m = weak.lock()) m->ReleaseScreen(weakAd);
    engine::Log::Error("App open ad failed to open full screen content with error : " + error.ToString());
    // Delayed calls belong to the main thread.
    OnMain(weak, [](AdmobAdsManager& m) { m.Invoke("LoadAppOpenAd", kAppOpenRetrySeconds); });
  };
}

// Takes the time as a parameter because each calling thread has its own clock. The limit is
// exclusive: at exactly _expireTime the ad no longer counts.
bool AdmobAdsManager::AppOpenAvailableAt(int64_t nowMs) const {
  return appOpenAd.load() != nullptr && isAppOpenAdLoaded && nowMs < _expireTime;
}

bool AdmobAdsManager::IsAppOpenAvailable() {
  return AppOpenAvailableAt(std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count());
}

void AdmobAdsManager::ShowAppOpenAd() {
  // One load into a local serves all the steps below and keeps the ad alive if another thread
  // empties the slot meanwhile. Expiry is not asked here; OnAppStateChanged checks it before
  // calling.
  std::shared_ptr<ads_sdk::AppOpenAd> ad = appOpenAd.load();
  if (ad && ad->CanShowAd()) {
    // Tested before the claim, so a held show does not occupy the screen. It is remembered only
    // when an ad was ready to show.
    if (consentWaiting_) {
      appOpenHeld_ = true;
      Logging::Log("App open ad held back while the privacy consent waits.");
      return;
    }
    if (!ClaimScreen(ad)) {
      Logging::Log("App open ad not shown: another full-screen ad is on screen.");
      return;
    }
    Logging::Log("Showing app open ad.");
    ad->Show();
  } else {
    engine::Log::Error("App open ad is not ready yet.");
  }
}

void AdmobAdsManager::OnAppStateChanged(ads_sdk::AppState state) {
  Logging::Log(std::string("App State changed to : ") + ads_sdk::ToString(state));
  // Other states are only logged; an ad is considered just on the return to the foreground.
  if (state != ads_sdk::AppState::Foreground) return;
  // Runs on the notifier's thread: it reads the app-open fields through their atomics and the
  // clock of that thread.
  if (AppOpenAvailableAt(NowOnCallbackThread())) ShowAppOpenAd();
}
