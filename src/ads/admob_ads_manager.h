#pragma once
// The ad manager: the one implementation of the ad interface. It decides whether the device
// shows ads, starts the ads SDK, walks its adapters, loads every format through its waterfall
// (waterfall.h: one mechanism, a table per format) and handles the app-open ad. Game code calls
// the interface; the scene files and scenarios read the manager's fields and statics by the names
// its Describe gives (docs/naming.md).
//
// Threads: SDK results and events arrive on the SDK's callback thread, where only log lines, the
// storing of loaded ads in their slots and the app-open fields are handled; every step that moves
// a waterfall is handed to the SDK's main-thread dispatcher. The slots and the app-open fields are
// atomics, so the main thread always reads a whole, published value.
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "ads_sdk/ads_sdk.h"
#include "mediation_handler.h"
#include "waterfall.h"

class AdmobAdsManager : public MediationHandler {
 public:
  using AD_R_T = AdTier;

  // Configured with the scene: which record of ad-unit ids to use, and the two records.
  bool enableTestAds = false;
  AdmobId AndroidAdmob_ID;
  AdmobId TestAdmob_ID;
  AdmobId ADMOB_ID;  // the record in use, chosen when the manager is created

  // The manager of this process, or null.
  static AdmobAdsManager* Instance() { return instance.Get(); }

  // --- life (the engine)
  void Awake() override;
  void Start() override;
  // Watches the network: when it comes back, every waterfall the offline gate stopped loads again.
  void Update() override;
  void OnDestroy() override;
  // Starts the ads SDK again; "E_Admob_Initialization" when it fails.
  void initAdmob();
  // Whether interstitials and banners may be loaded and shown: "RemoveAds" is read every time.
  bool GetAdsStatus();

  // --- the app-open ad: no tiers, no gates
  void LoadAppOpenAd();
  bool IsAppOpenAvailable();
  void ShowAppOpenAd();
  void OnAppStateChanged(ads_sdk::AppState state);

  // --- the privacy consent (main thread). While the start-up scene's consent waits for the
  // player, the app-open ad (the one full-screen ad that shows by itself; the others show at the
  // game's request, which comes after the consent) is held back, not shown over it; once the
  // player has answered, a show held back meanwhile goes ahead.
  void ConsentAsked();
  void ConsentAnswered();

  // --- the interface
  bool IsRewardedAdReady() override;
  bool IsMediumBannerReady() override { return mediumBannerState_.loaded; }
  bool IsSmallBannerReady() override { return smallBannerState_.loaded; }
  bool IsInterstitialAdReady() override;
  void LoadSmallBanner() override;
  void LoadMediumBanner() override;
  void LoadInterstitial() override;
  void LoadRewardedVideo() override;
  void ShowInterstitial() override;
  void ShowSmallBanner(BannerPosition position) override;
  void ShowMediumBanner(BannerPosition position) override;
  void HideSmallBanner() override;
  void HideMediumBanner() override;
  bool ShowRewardedVideo(RewardUserDelegate _delegate) override;
  // Shows a rewarded video whose reward writes "Reward Successfully Given!".
  void ShowRewardedVideoBtnEvent();

  // An SDK outcome for an ad of `format` at `tier`, from any thread: its step runs on the main
  // thread at the next frame, while this manager lives. What every ad's callbacks call.
  void HandOff(LoadOperation format, AdEvent event, AD_R_T tier);

  // Behind the interface, for tests and benchmarks: a format's waterfall, its state and its ads.
  WaterfallBase& waterfall(LoadOperation format);
  template <class Ad>
  Waterfall<Ad>& waterfall(LoadOperation format) {
    auto* typed = dynamic_cast<Waterfall<Ad>*>(&waterfall(format));
    ENGINE_EXPECT(typed != nullptr, "that format's waterfall holds another kind of ad");
    return *typed;
  }

  template <class B>
  static void Describe(B& t);

 private:
  static constexpr int kAdsMemoryThresholdMB = 1500;
  static constexpr double kAppOpenShowDelaySeconds = 3;
  static constexpr double kAppOpenRetrySeconds = 3;
  static constexpr auto kAppOpenLifetime = std::chrono::hours(4);

  void Init();
  void MediationAdapterConsent(const std::string& AdapterClassname);
  void EventGiveReward();
  bool Online();
  // A reference the SDK's callback thread may hold and lock.
  std::weak_ptr<AdmobAdsManager> Weak() { return std::static_pointer_cast<AdmobAdsManager>(shared_from_this()); }
  // Any thread: hands a part to the main thread's dispatcher; it runs only while this manager lives.
  static void OnMain(const std::weak_ptr<AdmobAdsManager>& manager, std::function<void(AdmobAdsManager&)> part);

  // --- the formats, on their waterfalls (ad_formats.cpp)
  bool PassesLoadGates(WaterfallBase& w);
  bool PassesShowGates(const FormatTable& t);
  template <class Ad>
  void LoadFullScreen(Waterfall<Ad>& w);
  template <class Ad>
  void RegisterFullScreenEvents(const std::shared_ptr<Ad>& ad, const FormatTable& t, AD_R_T tier);
  template <class Ad>
  Waterfall<Ad>& FullScreen();
  void LoadBanner(Waterfall<ads_sdk::BannerView>& w);
  void ShowBanner(Waterfall<ads_sdk::BannerView>& w, BannerPosition position);
  void BannerLoadOrShow(Waterfall<ads_sdk::BannerView>& w);
  void HideBanner(Waterfall<ads_sdk::BannerView>& w);
  void RegisterBannerEvents(const std::shared_ptr<ads_sdk::BannerView>& view, const FormatTable& t, AD_R_T tier);

  // The online gate, last of every load's gates: offline, it marks the format's waterfall as
  // stopped by it, so that the network's return loads it again, once, from its first tier.
  bool PassesOnlineGate(LoadOperation format);
  void ResumeStoppedWaterfalls();
  bool wasOnline_ = true;
  std::array<bool, 4> stoppedOffline_{};  // by LoadOperation

  // One full-screen ad at a time, whatever its format: a show claims the screen for its ad and
  // the ad's close or show failure gives it back (SDK callback thread). Any thread.
  bool ClaimScreen(const std::shared_ptr<ads_sdk::FullScreenAd>& ad);
  void ReleaseScreen(const std::weak_ptr<ads_sdk::FullScreenAd>& ad);
  std::mutex screenMutex_;
  std::weak_ptr<ads_sdk::FullScreenAd> onScreen_;

  // --- the app-open ad
  std::chrono::system_clock::time_point Now() const;
  int64_t NowOnCallbackThread() const;
  bool AppOpenAvailableAt(int64_t nowMs) const;
  void RegisterEventHandlers(const std::shared_ptr<ads_sdk::AppOpenAd>& ad);

  static inline engine::Handle<AdmobAdsManager> instance;
  // The formats' process-wide state; Describe names each field.
  static inline WaterfallState interstitialState_, rewardedState_, smallBannerState_, mediumBannerState_;
  static inline std::atomic<bool> isAppOpenAdLoaded{false};
  // "0" refuses rewarded loads; nothing in the game changes it.
  static inline std::string adsRemoteConfigStatus = "1";
  bool isAdmobInitialized = false;  // the SDK's own adapter reported ready
  bool removeAds = false;           // "RemoveAds" read 1 when the manager was created

  Waterfall<ads_sdk::InterstitialAd> interstitial_{kInterstitialTable, interstitialState_};
  Waterfall<ads_sdk::RewardedAd> rewarded_{kRewardedTable, rewardedState_};
  Waterfall<ads_sdk::BannerView> smallBanner_{kSmallBannerTable, smallBannerState_};
  Waterfall<ads_sdk::BannerView> mediumBanner_{kMediumBannerTable, mediumBannerState_};

  std::atomic<std::shared_ptr<ads_sdk::AppOpenAd>> appOpenAd;
  std::atomic<int64_t> _expireTime{0};  // game-clock milliseconds since the epoch
  std::atomic<bool> consentWaiting_{false};
  std::atomic<bool> appOpenHeld_{false};
  uint64_t appStateSubscription_ = 0;
};

template <>
struct engine::EnumTraits<AdTier> {
  static const EnumInfo& Info();
};

template <class B>
void AdmobAdsManager::Describe(B& t) {
  t.Field("enableTestAds", &AdmobAdsManager::enableTestAds);
  t.Field("AndroidAdmob_ID", &AdmobAdsManager::AndroidAdmob_ID);
  t.Field("TestAdmob_ID", &AdmobAdsManager::TestAdmob_ID);
  t.Field("ADMOB_ID", &AdmobAdsManager::ADMOB_ID);
  t.Field("isAdmobInitialized", &AdmobAdsManager::isAdmobInitialized);
  t.Field("removeAds", &AdmobAdsManager::removeAds);
  t.Static("instance", &instance);
  t.Static("mediumECPM", &interstitialState_.toMedium);
  t.Static("lowEcpm", &interstitialState_.toLow);
  t.Static("Interstitial_High", &interstitialState_.flags.high);
  t.Static("Interstitial_Medium", &interstitialState_.flags.medium);
  t.Static("Interstitial_Low", &interstitialState_.flags.low);
  t.Static("SmallBannerLowEcpm", &smallBannerState_.toLow);
  t.Static("SmallBannerMediumECPM", &smallBannerState_.toMedium);
  t.Static("SmallBanner_High_Ecpm", &smallBannerState_.flags.high);
  t.Static("SmallBanner_Medium_Ecpm", &smallBannerState_.flags.medium);
  t.Static("SmallBanner_LowEcpm", &smallBannerState_.flags.low);
  t.Static("MediumbannerLowEcpm", &mediumBannerState_.toLow);
  t.Static("MediumbannerMediumEcpm", &mediumBannerState_.toMedium);
  t.Static("MediumBanner_High_Ecpm", &mediumBannerState_.flags.high);
  t.Static("MediumBanner_Medium_Ecpm", &mediumBannerState_.flags.medium);
  t.Static("MediumBanner_Low_Ecpm", &mediumBannerState_.flags.low);
  t.Static("RewardVideoMediumECPM", &rewardedState_.toMedium);
  t.Static("RewardVideoLowECPM", &rewardedState_.toLow);
  t.Static("RewardVideo_High_ECPM", &rewardedState_.flags.high);
  t.Static("RewardVideo_Medium_Ecpm", &rewardedState_.flags.medium);
  t.Static("RewardVideo_Low_Ecpm", &rewardedState_.flags.low);
  t.Static("isSmallBannerLoaded", &smallBannerState_.loaded);
  t.Static("isMediumBannerLoaded", &mediumBannerState_.loaded);
  t.Static("isAppOpenAdLoaded", &isAppOpenAdLoaded);
  t.Static("isAdPlaying", &interstitialState_.playing);
  t.Static("adsRemoteConfigStatus", &adsRemoteConfigStatus);
  t.Static("IsInitilized", &interstitialState_.initialized);
  t.Operation("Init", &AdmobAdsManager::Init);
  t.Operation("initAdmob", &AdmobAdsManager::initAdmob);
  t.Operation("GetAdsStatus", &AdmobAdsManager::GetAdsStatus);
  t.Operation("LoadAppOpenAd", &AdmobAdsManager::LoadAppOpenAd);
  t.Operation("ShowAppOpenAd", &AdmobAdsManager::ShowAppOpenAd);
  t.Operation("IsAppOpenAvailable", &AdmobAdsManager::IsAppOpenAvailable);
  t.Operation("ShowRewardedVideoBtnEvent", &AdmobAdsManager::ShowRewardedVideoBtnEvent);
  t.Operation("EventGiveReward", &AdmobAdsManager::EventGiveReward);
}
