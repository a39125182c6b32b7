/*
 * Declares the interface through which ads are loaded, shown and hidden, with the enumerations and
 * the id record that the engine reads and writes by name. A user gets a handle from
 * FindAdInterface, asks for a load, tests the format's ready call and then shows it. Load calls
 * return nothing; their progress is kept in static status fields, which belong to the class and
 * not to one object.
 */
#pragma once
// The ad interface that all game code calls, its enumerations and the ad-unit id record.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/engine.h"

enum class AdType : int32_t { NoAd = 0, Ad = 1 };
// Loading holds back a second rewarded request, while NotLoaded and NoInventory let a new one
// through. For a loaded ad, the rewarded load asks the ad itself whether it can be shown.
enum class AdLoadingStatus : int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };
// The ads SDK's banner position codes, passed to it unchanged.
enum class BannerPosition : int32_t { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

template <>
struct engine::EnumTraits<AdType> {
  static const EnumInfo& Info();
};
template <>
struct engine::EnumTraits<AdLoadingStatus> {
  static const EnumInfo& Info();
};
template <>
struct engine::EnumTraits<BannerPosition> {
  static const EnumInfo& Info();
};

// The keys in kIds match these names letter for letter, including the double underscore before
// ECPM in the banner ids, so JSON data must spell them the same way.
struct AdmobId {
  std::string ADMOB_APP_ID;
  std::string ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM;
  std::string ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM;
  std::string ADMOB_INTERTITIAL_AD_ID_LOW_ECPM;
  std::string ADMOB_BANNER_AD_ID_HIGH__ECPM;
  std::string ADMOB_BANNER_AD_ID_MEDIUM__ECPM;
  std::string ADMOB_BANNER_AD_ID_LOW__ECPM;
  std::string ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM;
  std::string ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM;
  std::string ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM;
  std::string ADMOB_REWARDED_AD_ID_High_ECPM;
  std::string ADMOB_REWARDED_AD_ID_Medium_ECPM;
  std::string ADMOB_REWARDED_AD_ID_Low_ECPM;
  std::string ADMOB_APPOPEN_AD_ID;
};

// A record of the 14 ids by field name; a missing id is empty, an unknown name an error.
template <>
struct engine::FieldTraits<AdmobId> {
  static constexpr const char* kKind = "admob-id";
  static void Read(AdmobId& slot, const Json& v, const RefContext& ctx);
  static void Write(const AdmobId& slot, Json& out);
  static GameObject* Object(const AdmobId&) { return nullptr; }
};

class MediationHandler : public engine::Component {
 public:
  using RewardUserDelegate = std::function<void()>;

  // Held per object, and NoAd until set: the rewarded load and show both refuse to run unless this
  // is Ad.
  AdType AdTypes = AdType::NoAd;
  // The statuses have one copy for the whole process, so a status outlives the object that set it.
  static inline AdLoadingStatus iAdStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus smallBannerStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus mediumBannerStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus vAdStatus = AdLoadingStatus::NotLoaded;
  // Loading here makes LoadRewardedVideo return at once, so a load that sets it relies on an
  // outcome handler to move it on.
  static inline AdLoadingStatus rAdStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus riAdStatus = AdLoadingStatus::NotLoaded;

  virtual bool IsRewardedAdReady() = 0;
  virtual bool IsMediumBannerReady() = 0;
  virtual bool IsSmallBannerReady() = 0;
  virtual bool IsInterstitialAdReady() = 0;
  virtual void LoadSmallBanner() = 0;
  virtual void LoadMediumBanner() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowSmallBanner(BannerPosition position) = 0;
  virtual void ShowMediumBanner(BannerPosition position) = 0;
  virtual void HideSmallBanner() = 0;
  virtual void HideMediumBanner() = 0;
  // In the rewarded waterfall, true means that the show was started, not that a reward was earned:
  // the delegate reports that later.
  virtual bool ShowRewardedVideo(RewardUserDelegate _delegate) = 0;

  template <class B>
  static void Describe(B& t) {
    t.Field("AdTypes", &MediationHandler::AdTypes);
    t.Static("iAdStatus", &MediationHandler::iAdStatus);
    t.Static("smallBannerStatus", &MediationHandler::smallBannerStatus);
    t.Static("mediumBannerStatus", &MediationHandler::mediumBannerStatus);
    t.Static("vAdStatus", &MediationHandler::vAdStatus);
    t.Static("rAdStatus", &MediationHandler::rAdStatus);
    t.Static("riAdStatus", &MediationHandler::riAdStatus);
    // Pointers to virtual members dispatch on the object, so an operation called through these
    // entries runs the implementation's override.
    t.Operation("IsRewardedAdReady", &MediationHandler::IsRewardedAdReady);
    t.Operation("IsMediumBannerReady", &MediationHandler::IsMediumBannerReady);
    t.Operation("IsSmallBannerReady", &MediationHandler::IsSmallBannerReady);
    t.Operation("IsInterstitialAdReady", &MediationHandler::IsInterstitialAdReady);
    t.Operation("LoadSmallBanner", &MediationHandler::LoadSmallBanner);
    t.Operation("LoadMediumBanner", &MediationHandler::LoadMediumBanner);
    t.Operation("LoadInterstitial", &MediationHandler::LoadInterstitial);
    t.Operation("LoadRewardedVideo", &MediationHandler::LoadRewardedVideo);
    t.Operation("ShowInterstitial", &MediationHandler::ShowInterstitial);
    t.Operation("ShowSmallBanner", &MediationHandler::ShowSmallBanner);
    t.Operation("ShowMediumBanner", &MediationHandler::ShowMediumBanner);
    t.Operation("HideSmallBanner", &MediationHandler::HideSmallBanner);
    t.Operation("HideMediumBanner", &MediationHandler::HideMediumBanner);
  }
};

// The scene's active ad interface, or an empty handle: what every ad user looks up when created.
inline engine::Handle<MediationHandler> FindAdInterface(engine::World& world) {
  MediationHandler* found = world.FindObjectOfType<MediationHandler>();
  // Self is called on the component, so null is tested first.
  return found ? found->Self<MediationHandler>() : engine::Handle<MediationHandler>();
}

// Writes one line to the information channel.
class Logging {
 public:
  static void Log(const std::string& message) { engine::Log::Info(message); }
};
