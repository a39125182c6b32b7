#pragma once
// The ad network as the SDK stand-in sees it: which ad units fill, how shows end, how long
// results take and how long an ad stays on screen, and the adapters initialisation reports.
// Every result and event is delivered on the SDK's own callback thread, timed on the game
// clock, and the frame waits for what is due in it, so a headless run repeats line for line.
//
// Defaults: every unit fills (as test ads do) and every show succeeds; results arrive after
// 0.5 s; an interstitial or app-open ad stays on screen 3 s and a rewarded video 10 s, its
// reward coming just before it closes; the SDK's own adapter reports ready. As a real SDK's, a
// request made while the device is offline fails with a network error, and one for an empty
// ad-unit id with an invalid-request error, whatever the unit's fill says.
//
// On screen (screen_layout.h), the network is the layer over the game's canvases: a full-screen
// ad takes every pointer (its close button closes it, its card is a click on the ad) and covers
// the game (engine::Application::SetCovered) from when it opens until it closes; a visible
// banner takes the pointers on it (a click on the banner). It hears the app's focus from the
// engine and raises it to its app-state subscribers.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ad_types.h"
#include "engine/pointer_handler.h"
#include "engine/timed_worker.h"
#include "engine/world.h"

namespace ads_sdk {

class FullScreenAd;
class BannerView;

enum class Fill { Fill, NoFill, Error };
enum class ShowOutcome { Ok, Fail };
enum class FullScreenFormat { Interstitial, Rewarded, AppOpen };
enum class RewardOrder { BeforeClose, AfterClose };

// The simple name of the SDK's main entry class; its own adapter's class name contains it.
inline constexpr const char* kMainEntryClass = "AdsSdk";
inline constexpr const char* kOwnAdapterClass = "busgame.ads.AdsSdkAdapter";

class AdNetwork : public engine::PointerOverlay {
 public:
  explicit AdNetwork(engine::EngineWorld& world);
  ~AdNetwork() override;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;
  static AdNetwork* Current();

  // --- settings (any thread)
  void SetFill(const std::string& unitId, Fill fill);
  void SetShowOutcome(const std::string& unitId, ShowOutcome outcome);
  void SetLatency(double seconds);
  void SetDwell(FullScreenFormat format, double seconds);
  void SetRewardOrder(RewardOrder order);
  void SetAdapters(std::vector<std::pair<std::string, AdapterStatus>> adapters);
  Fill FillOf(const std::string& unitId) const;
  // What a load request for the unit made now gets: no error when it fills.
  std::optional<AdError> LoadErrorFor(const std::string& unitId) const;
  ShowOutcome ShowOutcomeOf(const std::string& unitId) const;
  double latency() const;
  double DwellOf(FullScreenFormat format) const;
  RewardOrder rewardOrder() const;
  std::vector<std::pair<std::string, AdapterStatus>> adapters() const;

  // --- requests received, per ad unit
  void CountRequest(const std::string& unitId);
  uint64_t RequestsFor(const std::string& unitId) const;

  // --- what is on screen
  void SetOnScreen(const std::shared_ptr<FullScreenAd>& ad);
  std::shared_ptr<FullScreenAd> OnScreen() const;
  void ClearOnScreen(const FullScreenAd* ad);
  void AddBanner(const std::shared_ptr<BannerView>& view);
  // Banner views that exist, oldest first.
  std::vector<std::shared_ptr<BannerView>> Banners() const;

  // What a scenario does to the ad on screen: close it, earn its reward, tap it, or make its
  // show fail. Delivered on the callback thread in the next frame; false when none is there.
  bool CloseOnScreen();
  bool RewardOnScreen();
  bool ClickOnScreen();
  bool FailOnScreen();
  // A tap on, or the closing of the overlay of, the newest visible banner of that size.
  bool ClickBanner(const AdSize& size);
  bool CloseBannerOverlay(const AdSize& size);

  // --- the app-state notifier
  uint64_t SubscribeAppState(std::function<void(AppState)> handler);
  void UnsubscribeAppState(uint64_t id);
  void RaiseAppState(AppState state);  // delivered on the callback thread

  // --- the pointer path (main thread)
  bool Covers(engine::Vec2 at, std::string* what) const override;
  void OnPointerDown(int pointer, engine::Vec2 at) override;
  void OnPointerUp(int pointer, engine::Vec2 at) override;
  uint64_t version() const override;

  // --- delivery
  engine::TimedWorker& callbackThread() { return worker_; }
  // Hands an action to the game's main thread (the SDK's main-thread dispatcher).
  void ToMainThread(std::function<void()> action);
  uint64_t NextResponseNumber();

 private:
  engine::EngineWorld& world_;
  engine::TimedWorker worker_;
  mutable std::mutex mutex_;
  std::map<std::string, Fill> fill_;
  std::map<std::string, ShowOutcome> show_;
  double latency_ = 0.5;
  std::map<FullScreenFormat, double> dwell_{
      {FullScreenFormat::Interstitial, 3}, {FullScreenFormat::Rewarded, 10}, {FullScreenFormat::AppOpen, 3}};
  RewardOrder rewardOrder_ = RewardOrder::BeforeClose;
  std::vector<std::pair<std::string, AdapterStatus>> adapters_;
  std::map<std::string, uint64_t> requests_;
  std::shared_ptr<FullScreenAd> onScreen_;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::map<uint64_t, std::function<void(AppState)>> appState_;
  uint64_t nextSubscription_ = 1;
  uint64_t responses_ = 0;
  uint64_t onScreenChanges_ = 0;
  uint64_t focusListener_ = 0;
  // What each pointer went down on: 1 the close button, 2 the card, 3 the rest of a full-screen
  // ad, 4 a banner of `size`.
  struct Pressed {
    int part = 0;
    AdSize size;
  };
  std::map<int, Pressed> pressed_;
  Pressed PartAt(engine::Vec2 at) const;
  AdNetwork* previous_;
};

// The SDK's main-thread dispatcher: runs actions on the game's main thread at the next frame.
class MainThreadDispatcher {
 public:
  static void Enqueue(std::function<void()> action);
};

// The SDK's main entry: initialisation with the adapters' states.
class AdsSdk {
 public:
  static void Initialize(std::function<void(const InitializationStatus&)> onInitialized);
};

class AppStateEventNotifier {
 public:
  static uint64_t Subscribe(std::function<void(AppState)> handler);
  static void Unsubscribe(uint64_t id);
};

}  // namespace ads_sdk
