#pragma once
// The ad manager: the one implementation of the ad interface. It decides whether the device
// shows ads, starts the ads SDK, walks its adapters, loads every format through a High, Medium,
// Low waterfall of ad units and handles the app-open ad. Its statics are process-wide.
//
// Threads: SDK results and events arrive on the SDK's callback thread, where only log lines,
// the storing of loaded ads in their slots and the app-open fields are handled; every tier
// handler is handed to the SDK's main-thread dispatcher. The slots and the app-open fields are
// atomics, so the main thread always reads a whole, published value.
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "ads_sdk/ads_sdk.h"
#include "mediation_handler.h"
#include "notification.h"
#include "services/admob_ga_helper.h"

class AdmobAdsManager : public MediationHandler {
 public:
  enum class AD_R_T : int32_t { High = 0, Medium = 1, Low = 2 };
  using MediumECPM = Notification;
  using LowECPM = Notification;

  static constexpr int kAdsMemoryThresholdMB = 1500;
  static constexpr double kAppOpenShowDelaySeconds = 3;
  static constexpr double kAppOpenRetrySeconds = 3;
  static constexpr auto kAppOpenLifetime = std::chrono::hours(4);
  // The keyword every interstitial request carries.
  static constexpr const char* kInterstitialKeyword = "bus-parking-game";

  bool enableTestAds = false;
  static inline engine::Handle<AdmobAdsManager> instance;
  AdmobId AndroidAdmob_ID;
  AdmobId TestAdmob_ID;
  AdmobId ADMOB_ID;

  std::atomic<std::shared_ptr<ads_sdk::InterstitialAd>> interstitial, interstitial2, interstitial3;
  static inline Notification mediumECPM, lowEcpm;
  static inline bool Interstitial_High = true, Interstitial_Medium = false, Interstitial_Low = false;

  std::shared_ptr<ads_sdk::BannerView> SmallBanner_High_ECPM, SmallBanner_Medium_ECPM, SmallBanner_Low_ECPM;
  static inline Notification SmallBannerLowEcpm, SmallBannerMediumECPM;
  static inline bool SmallBanner_High_Ecpm = true, SmallBanner_Medium_Ecpm = false, SmallBanner_LowEcpm = false;

  std::shared_ptr<ads_sdk::BannerView> MediumBannerHighEcpm, MediumBannerMediumEcpm, MediumBannerLowEcpm;
  static inline Notification MediumbannerLowEcpm, MediumbannerMediumEcpm;
  static inline bool MediumBanner_High_Ecpm = true, MediumBanner_Medium_Ecpm = false, MediumBanner_Low_Ecpm = false;

  std::atomic<std::shared_ptr<ads_sdk::RewardedAd>> rewardBasedVideoHighEcpm, rewardBasedVideoMediumEcpm,
      rewardBasedVideoLowEcpm;
  static inline Notification RewardVideoMediumECPM, RewardVideoLowECPM;
  static inline bool RewardVideo_High_ECPM = true, RewardVideo_Medium_Ecpm = false, RewardVideo_Low_Ecpm = false;

  std::atomic<std::shared_ptr<ads_sdk::AppOpenAd>> appOpenAd;
  static inline bool isSmallBannerLoaded = false, isMediumBannerLoaded = false;
  static inline std::atomic<bool> isAppOpenAdLoaded{false};
  static inline bool isAdPlaying = false;
  static inline std::string adsRemoteConfigStatus = "1";
  bool isAdmobInitialized = false;
  static inline bool IsInitilized = false;
  bool removeAds = false;
  std::atomic<int64_t> _expireTime{0};  // game-clock milliseconds since the epoch

  static AdmobAdsManager* Instance() { return instance.Get(); }

  // --- life
  void Awake() override;
  void Start() override;
  // Watches the network: when it comes back, every waterfall the offline gate stopped loads again.
  void Update() override;
  void OnDestroy() override;
  void Init();
  void initAdmob();
  void MediationAdapterConsent(const std::string& AdapterClassname);
  bool GetAdsStatus();

  // --- app-open ad
  void LoadAppOpenAd();
  void RegisterEventHandlers(const std::shared_ptr<ads_sdk::AppOpenAd>& ad);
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
  bool IsMediumBannerReady() override { return isMediumBannerLoaded; }
  bool IsSmallBannerReady() override { return isSmallBannerLoaded; }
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

  // --- interstitial waterfall
  void ShowInterAd(AD_R_T tier);
  void onInterLoadSuccess(AD_R_T tier);
  void onInterLoadFailed(AD_R_T tier);
  void onInterOpen(AD_R_T tier);
  void onInterClose(AD_R_T tier);

  // --- rewarded waterfall
  void ShowRewardedVideoBtnEvent();
  void EventGiveReward();
  void OnRewardedLoaded(AD_R_T tier);
  void OnRewardedFailedToLoad(AD_R_T tier);
  void OnRewardedOpened(AD_R_T tier);
  void OnRewardedClosed(AD_R_T tier);
  void OnRewardedFailedToShow(AD_R_T tier);

  // --- banner waterfall
  void SmallBannerLoadOrShow();
  void MediumBannerLoadOrShow();
  void RegisterBannerEventHandlers(const std::shared_ptr<ads_sdk::BannerView>& view, AD_R_T tier, bool isMediumbanner);
  void OnBannerLoaded(AD_R_T tier);
  void OnBannerFailedToLoad(AD_R_T tier);
  void OnBannerOpened(AD_R_T tier);
  void OnBannerAdClosed(AD_R_T tier);
  void OnMediumBannerLoaded(AD_R_T tier);
  void OnMediumBannerFailedToLoad(AD_R_T tier);
  void OnMediumBannerOpened(AD_R_T tier);
  void OnMediumBannerAdClosed(AD_R_T tier);

  // The three tier flags of a format, tested High, Medium, Low.
  struct Tiers {
    bool* high;
    bool* medium;
    bool* low;
    AD_R_T Current() const { return *high ? AD_R_T::High : *medium ? AD_R_T::Medium : AD_R_T::Low; }
    bool IsCurrent(AD_R_T t) const { return t == AD_R_T::High ? *high : t == AD_R_T::Medium ? *medium : *low; }
    void Set(AD_R_T t) const {
      *high = t == AD_R_T::High;
      *medium = t == AD_R_T::Medium;
      *low = t == AD_R_T::Low;
    }
  };
  static Tiers InterstitialTiers() { return {&Interstitial_High, &Interstitial_Medium, &Interstitial_Low}; }
  static Tiers RewardedTiers() { return {&RewardVideo_High_ECPM, &RewardVideo_Medium_Ecpm, &RewardVideo_Low_Ecpm}; }
  static Tiers SmallBannerTiers() { return {&SmallBanner_High_Ecpm, &SmallBanner_Medium_Ecpm, &SmallBanner_LowEcpm}; }
  static Tiers MediumBannerTiers() { return {&MediumBanner_High_Ecpm, &MediumBanner_Medium_Ecpm, &MediumBanner_Low_Ecpm}; }
  static const char* TierText(AD_R_T t) { return t == AD_R_T::High ? "High" : t == AD_R_T::Medium ? "Medium" : "Low"; }

  template <class B>
  static void Describe(B& t);

 private:
  bool Online();
  // A reference the SDK's callback thread may hold and lock.
  std::weak_ptr<AdmobAdsManager> Weak() { return std::static_pointer_cast<AdmobAdsManager>(shared_from_this()); }
  // Any thread: hands a part to the main thread's dispatcher; it runs only while this manager lives.
  static void OnMain(const std::weak_ptr<AdmobAdsManager>& manager, std::function<void(AdmobAdsManager&)> part);
  std::chrono::system_clock::time_point Now() const;
  int64_t NowOnCallbackThread() const;
  bool AppOpenAvailableAt(int64_t nowMs) const;
  void LoadInter(const std::string& unitId, const ads_sdk::AdRequest& request, AD_R_T tier);
  void RegisterInterEventHandlers(const std::shared_ptr<ads_sdk::InterstitialAd>& ad, AD_R_T tier);
  void LoadRewarded(const std::string& unitId, const ads_sdk::AdRequest& request, AD_R_T tier);
  void RegisterRewardedEventHandlers(const std::shared_ptr<ads_sdk::RewardedAd>& ad, AD_R_T tier);
  std::atomic<std::shared_ptr<ads_sdk::InterstitialAd>>& InterstitialSlot(AD_R_T t);
  std::atomic<std::shared_ptr<ads_sdk::RewardedAd>>& RewardedSlot(AD_R_T t);
  std::shared_ptr<ads_sdk::BannerView>& SmallSlot(AD_R_T t);
  std::shared_ptr<ads_sdk::BannerView>& MediumSlot(AD_R_T t);
  void CreateBannerView(bool medium, AD_R_T tier);
  void onInterShowFailed(AD_R_T tier);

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

  std::atomic<bool> consentWaiting_{false};
  std::atomic<bool> appOpenHeld_{false};
  uint64_t appStateSubscription_ = 0;
};

template <>
struct engine::EnumTraits<AdmobAdsManager::AD_R_T> {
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
  t.Static("instance", &AdmobAdsManager::instance);
  t.Static("mediumECPM", &AdmobAdsManager::mediumECPM);
  t.Static("lowEcpm", &AdmobAdsManager::lowEcpm);
  t.Static("Interstitial_High", &AdmobAdsManager::Interstitial_High);
  t.Static("Interstitial_Medium", &AdmobAdsManager::Interstitial_Medium);
  t.Static("Interstitial_Low", &AdmobAdsManager::Interstitial_Low);
  t.Static("SmallBannerLowEcpm", &AdmobAdsManager::SmallBannerLowEcpm);
  t.Static("SmallBannerMediumECPM", &AdmobAdsManager::SmallBannerMediumECPM);
  t.Static("SmallBanner_High_Ecpm", &AdmobAdsManager::SmallBanner_High_Ecpm);
  t.Static("SmallBanner_Medium_Ecpm", &AdmobAdsManager::SmallBanner_Medium_Ecpm);
  t.Static("SmallBanner_LowEcpm", &AdmobAdsManager::SmallBanner_LowEcpm);
  t.Static("MediumbannerLowEcpm", &AdmobAdsManager::MediumbannerLowEcpm);
  t.Static("MediumbannerMediumEcpm", &AdmobAdsManager::MediumbannerMediumEcpm);
  t.Static("MediumBanner_High_Ecpm", &AdmobAdsManager::MediumBanner_High_Ecpm);
  t.Static("MediumBanner_Medium_Ecpm", &AdmobAdsManager::MediumBanner_Medium_Ecpm);
  t.Static("MediumBanner_Low_Ecpm", &AdmobAdsManager::MediumBanner_Low_Ecpm);
  t.Static("RewardVideoMediumECPM", &AdmobAdsManager::RewardVideoMediumECPM);
  t.Static("RewardVideoLowECPM", &AdmobAdsManager::RewardVideoLowECPM);
  t.Static("RewardVideo_High_ECPM", &AdmobAdsManager::RewardVideo_High_ECPM);
  t.Static("RewardVideo_Medium_Ecpm", &AdmobAdsManager::RewardVideo_Medium_Ecpm);
  t.Static("RewardVideo_Low_Ecpm", &AdmobAdsManager::RewardVideo_Low_Ecpm);
  t.Static("isSmallBannerLoaded", &AdmobAdsManager::isSmallBannerLoaded);
  t.Static("isMediumBannerLoaded", &AdmobAdsManager::isMediumBannerLoaded);
  t.Static("isAppOpenAdLoaded", &AdmobAdsManager::isAppOpenAdLoaded);
  t.Static("isAdPlaying", &AdmobAdsManager::isAdPlaying);
  t.Static("adsRemoteConfigStatus", &AdmobAdsManager::adsRemoteConfigStatus);
  t.Static("IsInitilized", &AdmobAdsManager::IsInitilized);
  t.Operation("Init", &AdmobAdsManager::Init);
  t.Operation("initAdmob", &AdmobAdsManager::initAdmob);
  t.Operation("GetAdsStatus", &AdmobAdsManager::GetAdsStatus);
  t.Operation("LoadAppOpenAd", &AdmobAdsManager::LoadAppOpenAd);
  t.Operation("ShowAppOpenAd", &AdmobAdsManager::ShowAppOpenAd);
  t.Operation("IsAppOpenAvailable", &AdmobAdsManager::IsAppOpenAvailable);
  t.Operation("ShowRewardedVideoBtnEvent", &AdmobAdsManager::ShowRewardedVideoBtnEvent);
  t.Operation("EventGiveReward", &AdmobAdsManager::EventGiveReward);
}
