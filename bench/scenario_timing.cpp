/*
 * Plays a scenario once per benchmark iteration in a new session, sums the game seconds simulated
 * and the failed checks counted by a silent reporter, and turns the sums into counters after the
 * loop.
 */
#include "scenario_timing.h"

#include <unistd.h>

#include <memory>

#include "app/game.h"
#include "app/scenario_session.h"

namespace bench {

namespace fs = std::filesystem;

namespace {
class QuietReporter : public app::Reporter {
 public:
  void Pass() override {}
  void Fail(int, const std::string&) override { ++failed; }
  int failed = 0;
};
}  // namespace

fs::path TempDir(const std::string& name) {
  // The process id keeps concurrent runs apart; the same name within one process gives the same
  // folder, emptied again.
  fs::path dir = fs::temp_directory_path() / ("busgame-bench-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void TimeScenario(benchmark::State& state, const app::Script& script, const std::string& dirName, const char* failure) {
  fs::path dir = TempDir(dirName);
  // Made outside the loop, so every iteration's session is handed the same catalog.
  auto catalog = std::make_shared<engine::SceneCatalog>();
  double simulated = 0;
  int failed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    app::SessionConfig config;
    config.game.assetDir = app::DefaultAssetDir();
    config.game.dataDir = dir;
    config.game.catalog = catalog;
    QuietReporter reporter;
    state.ResumeTiming();
    {
      // The inner block destroys the session while the clock runs, so its teardown is timed too.
      app::Session session(script, config, reporter);
      session.Run(0, false);
      simulated += session.simulatedSeconds();
    }
    failed += reporter.failed;
  }
  fs::remove_all(dir);
  state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
  // Divided by measured time: 120 simulated seconds in 0.5 measured seconds give 240.
  state.counters["times_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  if (failed != 0) state.SkipWithError(failure);
}

}  // namespace bench
