// Speed of level play: a gameplay frame of stunt level 10 with the bus driving along its route,
// beside the physics step alone in the same scene, and whole levels played headless against the
// game time they cover.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/game.h"
#include "app/scenario_session.h"
#include "level/level.h"
#include "progress/progress.h"
#include "scenario_timing.h"
#include "vehicle/vehicle.h"

namespace {

namespace fs = std::filesystem;

using bench::TempDir;

// Stunt level 10 loaded, its cutscene over, the autopilot driving the bus along the route.
class DrivingLevel {
 public:
  explicit DrivingLevel(const fs::path& data, std::shared_ptr<engine::SceneCatalog> catalog) {
    app::GameOptions options;
    options.assetDir = app::DefaultAssetDir();
    options.dataDir = data;
    options.catalog = std::move(catalog);
    game_ = std::make_unique<app::Game>(options);
    progress::Selection::currentMode = progress::kStuntMode;
    progress::Selection::currentlevel = progress::kLastLevel;
    game_->world().LoadScene("gameplay");
    game_->RunFor(6.2);
    std::vector<engine::Vec3> route;
    if (engine::GameObject* r = level::PlayedRoute())
      for (size_t i = 0; i < r->childCount(); ++i) route.push_back(r->GetChild(i)->transform().position());
    if (vehicle::Vehicle* bus = vehicle::ActivePlayerVehicle()) bus->SetDriver(std::make_shared<vehicle::Autopilot>(route));
    // Up to speed before anything is measured.
    game_->RunFor(3);
  }
  bool driving() const { return vehicle::ActivePlayerVehicle() != nullptr && !level::AttemptEnded(); }
  app::Game& game() { return *game_; }

 private:
  std::unique_ptr<app::Game> game_;
};

void BM_GameplayFrame(benchmark::State& state) {
  fs::path dir = TempDir("gameplay-frame");
  auto catalog = std::make_shared<engine::SceneCatalog>();
  auto level = std::make_unique<DrivingLevel>(dir, catalog);
  for (auto _ : state) {
    if (!level->driving()) {
      state.PauseTiming();
      level.reset();
      level = std::make_unique<DrivingLevel>(dir, catalog);
      state.ResumeTiming();
    }
    level->game().Frame();
  }
  level.reset();
  fs::remove_all(dir);
  state.SetLabel("stunt level 10, the bus driving, 1/60 s frames");
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

// The physics step of that scene alone (one fixed step of 0.02 s), as a frame at 60 frames a
// second runs 0.83 of them.
void BM_GameplayPhysicsStep(benchmark::State& state) {
  fs::path dir = TempDir("gameplay-physics");
  auto catalog = std::make_shared<engine::SceneCatalog>();
  auto level = std::make_unique<DrivingLevel>(dir, catalog);
  engine::PhysicsHook* physics = level->game().world().physics();
  for (auto _ : state) {
    physics->Step(engine::EngineWorld::kFixedDeltaTime);
    physics->DeliverEvents();
  }
  level.reset();
  fs::remove_all(dir);
  state.SetLabel("stunt level 10, one fixed step");
}
BENCHMARK(BM_GameplayPhysicsStep)->Unit(benchmark::kMicrosecond);

// A level played from its scene load to its win panel, as a scenario does it: the cutscene, the
// engine started (parking), the drive along the level's route by the autopilot and the win panel,
// in a game process of its own. Every level of both modes, by mode and level number: the game time
// it covers against the wall time it takes.
void BM_LevelPlayed(benchmark::State& state) {
  const bool stunt = state.range(0) == 1;
  const int level = static_cast<int>(state.range(1));
  std::string text = std::string("start\nset ModeSelection.currentMode ") + (stunt ? "1" : "0") +
                     "\nset LevelSelection.currentlevel " + std::to_string(level - 1) + "\nload-scene gameplay\n" +
                     (stunt ? "wait-until active UI_Handler.ControllerButtons true within 6.1\n"
                            : "wait-until active UI_Handler.StartEngine_button true within 5.1\npress UI_Handler.EngineStart\n") +
                     "drive-route\nwait-until active UI_Handler.WinPanel true within 6\n";
  app::Script script = app::ParseScript("level", text);
  state.SetLabel(std::string(stunt ? "stunt" : "parking") + " level " + std::to_string(level));
  bench::TimeScenario(state, script, "level-played", "the level was not won");
}
void EveryLevel(benchmark::internal::Benchmark* b) {
  b->ArgNames({"stunt", "level"});
  for (int stunt = 0; stunt <= 1; ++stunt)
    for (int level = 1; level <= progress::kLevelsPerMode; ++level) b->Args({stunt, level});
}
BENCHMARK(BM_LevelPlayed)
    ->Apply(EveryLevel)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
