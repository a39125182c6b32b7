// The cost of the ad layer's hand-offs: one action through the SDK's main-thread dispatcher (on
// one thread, and the round trip from the callback thread), and one full interstitial waterfall
// cycle (High no fill, Medium no fill, Low fill) in frames.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ads/ads.h"
#include "app/game.h"

namespace {

namespace fs = std::filesystem;

// One action handed to the main thread. On one thread: enqueued and drained there, the cost of
// the queue alone. Across threads, as the SDK delivers: the main thread hands the time to the
// SDK's callback thread and waits for it, that thread enqueues the action, and the main thread
// runs it; a full round trip with the thread wake-ups of a frame. Wall time.
void BM_DispatcherHandOff(benchmark::State& state) {
  const bool crossThread = state.range(0) != 0;
  engine::EngineWorld world;
  ads_sdk::AdNetwork network(world);
  engine::TimedWorker& callbackThread = network.callbackThread();
  int ran = 0;
  for (auto _ : state) {
    if (crossThread) {
      callbackThread.After(0, [&ran] { ads_sdk::MainThreadDispatcher::Enqueue([&ran] { ++ran; }); });
      callbackThread.DeliverDue(callbackThread.Now());
    } else {
      ads_sdk::MainThreadDispatcher::Enqueue([&ran] { ++ran; });
    }
    world.mainThread().RunQueued();
  }
  if (ran != static_cast<int>(state.iterations())) state.SkipWithError("an action was lost");
}
BENCHMARK(BM_DispatcherHandOff)->ArgName("cross_thread")->Arg(0)->Arg(1)->UseRealTime();

// From the request at High to the Low ad's loaded handler, delivered through the SDK's callback
// thread and the dispatcher, with no latency so the cycle is all hand-off and handler work.
void BM_InterstitialWaterfallCycle(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("busgame-bench-ads-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  app::GameOptions options;
  options.assetDir = app::DefaultAssetDir();
  options.dataDir = dir;
  options.device.Parse("memory=4096");
  app::Game game(options);
  ads_sdk::AdNetwork& network = game.adNetwork();
  network.SetLatency(0);
  const auto& ids = game.adUnits()["production"];
  network.SetFill(ids["ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM"], ads_sdk::Fill::NoFill);
  network.SetFill(ids["ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM"], ads_sdk::Fill::NoFill);
  game.Boot();
  game.RunFrames(10);
  AdmobAdsManager* m = AdmobAdsManager::Instance();
  int frames = 0;
  for (auto _ : state) {
    // Back to High with nothing loaded, as after a closed ad; the notifications start empty, as
    // entries left by failures would otherwise pile up over the iterations.
    Waterfall<ads_sdk::InterstitialAd>& interstitial = m->waterfall<ads_sdk::InterstitialAd>(LoadOperation::Interstitial);
    interstitial.state().toMedium = Notification{};
    interstitial.state().toLow = Notification{};
    if (auto ad = interstitial.Slot(AdTier::Low)) ad->Destroy();
    interstitial.state().flags.Set(AdTier::High);
    MediationHandler::iAdStatus = AdLoadingStatus::NotLoaded;
    static_cast<MediationHandler*>(m)->LoadInterstitial();
    while (MediationHandler::iAdStatus != AdLoadingStatus::Loaded) {
      game.Frame();
      ++frames;
    }
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  fs::remove_all(dir);
}
BENCHMARK(BM_InterstitialWaterfallCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
