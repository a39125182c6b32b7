#pragma once
// The waterfall every ad format loads through: three ad units in tiers of expected revenue (High,
// Medium, Low eCPM), the current tier being the one whose flag is true. A load asks at the current
// tier; a no fill moves the flags down one tier and raises the fall-back notification that loads
// again there; a close sets them back to High. What differs between the formats (the log lines,
// the reported steps, the ad units, which statuses and flags each step writes) is data: one
// FormatTable per format (waterfall_tables.cpp), a row per tier with an entry per step.
//
// Internal to the ad manager: game code sees only the ad interface (mediation_handler.h).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads_sdk/ads_sdk.h"
#include "mediation_handler.h"
#include "notification.h"
#include "services/admob_ga_helper.h"

// The tiers, AdmobAdsManager::AD_R_T.
enum class AdTier : int32_t { High = 0, Medium = 1, Low = 2 };

// A format's three tier flags: exactly one is true. The scene files and scenarios name each flag.
struct TierFlags {
  bool high = true;
  bool medium = false;
  bool low = false;

  // Tested High, then Medium, then Low.
  AdTier Current() const { return high ? AdTier::High : medium ? AdTier::Medium : AdTier::Low; }
  bool IsCurrent(AdTier t) const { return t == AdTier::High ? high : t == AdTier::Medium ? medium : low; }
  void Set(AdTier t) {
    high = t == AdTier::High;
    medium = t == AdTier::Medium;
    low = t == AdTier::Low;
  }
};

// The process-wide state of one format (kept across scene loads). The fields a format uses are
// statics of AdmobAdsManager, registered by its Describe under the names the scene files use.
struct WaterfallState {
  TierFlags flags;
  Notification toMedium;  // raised by a High no fill
  Notification toLow;     // raised by a Medium no fill
  bool loaded = false;    // banners: a banner has loaded and no failure of the current tier came after
  bool playing = false;   // interstitial: from its opening to its closing
  bool initialized = false;  // interstitial: one has loaded while "RemoveAds" was not 1
};

// One of a format's two fall-back notifications.
enum class Fallback { None, ToMedium, ToLow };

// What one step writes, logs and reports, applied in this order: the state, then the log line,
// then the report, then the raise of a notification, then a new load. A field left at its default
// does nothing.
struct Effects {
  std::optional<AdLoadingStatus> status{};  // the format's status (iAdStatus, rAdStatus, ...)
  std::optional<bool> playing{};
  std::optional<bool> loaded{};
  bool destroyAd = false;  // the ad in this tier's slot
  Fallback subscribe = Fallback::None;    // the format's load operation, one entry more
  Fallback unsubscribe = Fallback::None;  // the last entry of it, if any
  std::optional<AdTier> flags{};
  bool markInitialized = false;  // `initialized`, unless "RemoveAds" reads 1
  const char* line = nullptr;    // to the information channel
  std::optional<AdmobGAEvents> report{};
  Fallback raise = Fallback::None;  // when it has entries
  bool loadAgain = false;           // the format's load operation, through the interface
};

// An SDK outcome for an ad of one tier, handled on the main thread: `always` whatever the current
// tier, then `ifCurrent` only while that tier is the current one. A new load asked by either part
// comes last.
struct Step {
  Effects always{};
  Effects ifCurrent{};
};

enum class AdEvent { Loaded, NoFill, Opened, Closed, FailedToShow };

struct TierRow {
  std::string AdmobId::*unit = nullptr;  // the ad unit of the record in use
  Effects load{};              // before the request (or the banner view) is made
  Effects showCall{};          // a show at this tier
  Effects willDisplay{};       // the show goes ahead: there is an ad to show
  // The interstitial's lines once it shows, or when there is nothing to show.
  const char* showingLine = nullptr;
  const char* notReadyLine = nullptr;
  // The handlers of the SDK's outcomes for an ad of this tier.
  Step loaded{}, noFill{}, opened{}, closed{}, failedToShow{};

  const Step& On(AdEvent e) const;
};

struct FormatTable {
  LoadOperation format = LoadOperation::Interstitial;
  AdLoadingStatus* status = nullptr;
  // Rewarded videos ignore "RemoveAds" and obey the remote status instead.
  bool exemptFromRemoveAds = false;
  // Full-screen formats are not loaded again while a load is outstanding.
  bool stopsWhileLoading = false;
  // Every request of the format carries this keyword; none: an empty request.
  const char* requestKeyword = nullptr;
  // The SDK callbacks' texts: the ad's name in its plain event lines ("Interstitial ad paid ..."),
  // and the load outcome lines, each followed by the response or the error.
  const char* adName = nullptr;
  const char* loadedLine = nullptr;
  const char* failedToLoadLine = nullptr;
  const char* failedToOpenLine = nullptr;  // full-screen formats: followed by the error
  bool failedToOpenLoggedTwice = false;    // the interstitial registers two such callbacks
  Effects offlineShowCall{};               // the interstitial's show while offline
  // Banners.
  ads_sdk::AdSize bannerSize{};
  ads_sdk::AdPosition createdAt = ads_sdk::AdPosition::Top;
  const char* hideLine = nullptr;
  const char* showErrorPrefix = nullptr;
  std::array<TierRow, 3> tiers{};
};

extern const FormatTable kInterstitialTable;
extern const FormatTable kRewardedTable;
extern const FormatTable kSmallBannerTable;
extern const FormatTable kMediumBannerTable;

// One format's waterfall: its table, its process-wide state and the ad objects this manager holds
// per tier. The steps run on the main thread; the slots are also written on the SDK's callback
// thread, where a loaded ad arrives, so they are atomics and a reader sees a whole ad or none.
class WaterfallBase {
 public:
  WaterfallBase(const FormatTable& table, WaterfallState& state) : table_(table), state_(state) {}
  virtual ~WaterfallBase() = default;
  WaterfallBase(const WaterfallBase&) = delete;
  WaterfallBase& operator=(const WaterfallBase&) = delete;

  const FormatTable& table() const { return table_; }
  WaterfallState& state() const { return state_; }
  AdTier Current() const { return state_.flags.Current(); }
  const TierRow& Row(AdTier t) const { return table_.tiers[static_cast<size_t>(t)]; }

  // Applies one step's effects at `tier` for the ad interface `owner` (main thread).
  void Apply(const Effects& e, AdTier tier, MediationHandler& owner);
  // The handler of an SDK outcome at `tier` (main thread).
  void Run(AdEvent event, AdTier tier, MediationHandler& owner);

 protected:
  virtual void DestroyAd(AdTier tier) = 0;

 private:
  Notification* Of(Fallback f) const;
  const FormatTable& table_;
  WaterfallState& state_;
};

template <class Ad>
class Waterfall final : public WaterfallBase {
 public:
  using WaterfallBase::WaterfallBase;
  // Any thread.
  std::shared_ptr<Ad> Slot(AdTier t) const { return slots_[static_cast<size_t>(t)].load(); }
  // Any thread: puts `ad` into the tier's slot and returns what it held.
  std::shared_ptr<Ad> Store(AdTier t, std::shared_ptr<Ad> ad) { return slots_[static_cast<size_t>(t)].exchange(std::move(ad)); }
  std::shared_ptr<Ad> CurrentAd() const { return Slot(Current()); }

 private:
  void DestroyAd(AdTier t) override {
    if (std::shared_ptr<Ad> ad = Slot(t)) ad->Destroy();
  }
  std::array<std::atomic<std::shared_ptr<Ad>>, 3> slots_;
};
