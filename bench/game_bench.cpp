// Speed of the engine and the store: an idle frame, loading a scene file (warm and cold), a
// preference write beside a bare SQLite upsert, a scenario's game time beside its wall time, and
// boot to the menu scene (warm and cold).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game.h"
#include "app/scenario_session.h"
#include "cold_process.h"
#include "engine/engine.h"
#include "prefs/pref_store.h"
#include "scenario_timing.h"

namespace {

namespace fs = std::filesystem;

using bench::TempDir;

// A per-frame component doing what an idle HUD element does: read the clock.
class Ticker : public engine::Component {
 public:
  double seen = 0;
  void Update() override { seen += world().deltaTime(); }
  template <class B>
  static void Describe(B&) {}
};

// An idle frame of a 300-object interface (images, texts, buttons), by the number of components
// with a per-frame hook: only those are stepped, so they set the cost, not the objects around
// them. (Animators step every frame, so they are not part of the idle background.)
void BM_IdleFrame(benchmark::State& state) {
  constexpr int kObjects = 300;
  app::RegisterAllTypes();
  engine::Register<Ticker>("Ticker");
  engine::EngineWorld world;
  const int stepped = static_cast<int>(state.range(0));
  engine::GameObject* canvas = world.CreateObject("Canvas");
  if (stepped > kObjects) state.SkipWithError("at most one stepped component an object");
  for (int i = 0; i < kObjects; ++i) {
    engine::GameObject* o = world.CreateObject("element" + std::to_string(i), i % 10 == 0 ? nullptr : canvas);
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Text>()->text = "label";
    if (i % 3 == 0) o->AddComponent<engine::Button>();
    if (i < stepped) o->AddComponent<Ticker>();
  }
  world.Frame(1.0 / 60);
  for (auto _ : state) world.Frame(1.0 / 60);
  state.SetLabel(std::to_string(kObjects) + " objects");
}
BENCHMARK(BM_IdleFrame)->ArgName("stepped")->Arg(0)->Arg(20)->Arg(100)->Arg(300);

// The start-up scene loaded into a fresh world and its first frame.
void LoadStartupScene(const std::shared_ptr<engine::SceneCatalog>& catalog) {
  engine::EngineWorld world(catalog);
  world.LoadAssetFolder(app::DefaultAssetDir());
  world.LoadScene(0);
  world.Frame(1.0 / 60);
  benchmark::DoNotOptimize(world.RootObjects().size());
}

// Warm: repeated in one process on one catalog.
void BM_LoadSceneFile(benchmark::State& state) {
  app::RegisterAllTypes();
  auto catalog = std::make_shared<engine::SceneCatalog>();
  for (auto _ : state) LoadStartupScene(catalog);
  state.SetLabel("warm: its file parsed once, its pages touched");
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMicrosecond);

// Warm, but with the catalog's cache cleared before each load: the parse included.
void BM_LoadSceneFileUncached(benchmark::State& state) {
  app::RegisterAllTypes();
  auto catalog = std::make_shared<engine::SceneCatalog>();
  for (auto _ : state) {
    catalog->ClearCache();
    LoadStartupScene(catalog);
  }
  state.SetLabel("its file parsed at every load");
}
BENCHMARK(BM_LoadSceneFileUncached)->Unit(benchmark::kMicrosecond);

// Cold: once in a fresh process, as at a launch.
const bool kLoadSceneFileCold = bench::RegisterColdWork("LoadSceneFile", [](const std::vector<std::string>&, bench::ColdClock& clock) {
  app::RegisterAllTypes();
  auto catalog = std::make_shared<engine::SceneCatalog>();
  clock.Start();
  LoadStartupScene(catalog);
  clock.Stop();
});
void BM_LoadSceneFileCold(benchmark::State& state) {
  bench::RunCold(state, "LoadSceneFile");
  state.SetLabel("cold: in a fresh process");
}
BENCHMARK(BM_LoadSceneFileCold)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_PrefWrite(benchmark::State& state) {
  fs::path dir = TempDir("prefwrite");
  {
    prefs::PrefStore store(dir / "prefs.db");
    int i = 0;
    for (auto _ : state) store.SetInt("cash", ++i);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_PrefWrite)->Unit(benchmark::kMicrosecond);

// The same durability mode (WAL, synchronous NORMAL) and statement, without the store around it.
void BM_BareSqliteUpsert(benchmark::State& state) {
  fs::path dir = TempDir("bare");
  sqlite3* db = nullptr;
  sqlite3_open((dir / "bare.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                     -1, &upsert, nullptr);
  int i = 0;
  for (auto _ : state) {
    sqlite3_bind_text(upsert, 1, "cash", 4, SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, ++i);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  fs::remove_all(dir);
}
BENCHMARK(BM_BareSqliteUpsert)->Unit(benchmark::kMicrosecond);

// The built-in session (about 27 s of game time, from the start-up scene through parking level 1
// to its win panel), and the same followed by a minute more on the win panel, where the fixed cost
// of a start is spread over more play. Time is wall time (the game's other threads take part in each frame), CPU the whole
// process's; times_real_time is game time over wall time.
void BM_ScenarioRun(benchmark::State& state) {
  app::Script script = app::LoadScript((app::DefaultAssetDir() / "sessions" / "first_launch.scenario").string());
  if (state.range(0) > 0) {
    app::Script more = app::ParseScript("extra", "wait " + std::to_string(state.range(0)) + "\n");
    script.commands.insert(script.commands.end(), more.commands.begin(), more.commands.end());
  }
  bench::TimeScenario(state, script, "scenario", "the session's checks failed");
}
BENCHMARK(BM_ScenarioRun)->ArgName("extra_s")->Arg(0)->Arg(60)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Reading a scenario file against the table: the built-in session's lines, forty times over.
void BM_ScenarioParse(benchmark::State& state) {
  std::ifstream in(app::DefaultAssetDir() / "sessions" / "first_launch.scenario");
  std::stringstream one;
  one << in.rdbuf();
  std::string text;
  for (int i = 0; i < 40; ++i) text += one.str();
  size_t commands = 0;
  for (auto _ : state) {
    app::Script script = app::ParseScript("bench.scenario", text);
    commands += script.commands.size();
    benchmark::DoNotOptimize(script);
  }
  state.counters["commands"] = benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScenarioParse)->Unit(benchmark::kMicrosecond);

// The options of a later launch: the consent was given, so the menu follows the splash.
app::GameOptions LaterLaunch(const fs::path& dir) {
  { prefs::PrefStore(dir / "prefs.db").SetInt("splash", 1); }
  app::GameOptions options;
  options.assetDir = app::DefaultAssetDir();
  options.dataDir = dir;
  options.catalog = std::make_shared<engine::SceneCatalog>();
  return options;
}

// A later launch, from the game's start to the menu scene: the splash shows at once and the
// menu scene follows 3 s of game time later. Wall time; CPU the whole process's.
bool BootToMenu(app::Game& game) {
  game.Boot();
  while (game.world().activeScene().buildIndex != 1 && game.world().unscaledTime() < 10) game.Frame();
  return game.world().activeScene().buildIndex == 1;
}

// Warm: repeated in one process.
void BM_BootToMenu(benchmark::State& state) {
  fs::path dir = TempDir("boot");
  app::GameOptions options = LaterLaunch(dir);
  for (auto _ : state) {
    app::Game game(options);
    if (!BootToMenu(game)) state.SkipWithError("the menu scene did not load");
  }
  fs::remove_all(dir);
  state.SetLabel("warm");
}
BENCHMARK(BM_BootToMenu)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Cold: once in a fresh process, on a data folder prepared by the benchmark. The game's own
// destruction is not timed.
const bool kBootToMenuCold = bench::RegisterColdWork("BootToMenu", [](const std::vector<std::string>& args, bench::ColdClock& clock) {
  if (args.empty()) return;
  app::GameOptions options;
  options.assetDir = app::DefaultAssetDir();
  options.dataDir = args[0];
  clock.Start();
  app::Game game(options);
  if (BootToMenu(game)) clock.Stop();
});
void BM_BootToMenuCold(benchmark::State& state) {
  fs::path dir = TempDir("bootcold");
  LaterLaunch(dir);
  bench::RunCold(state, "BootToMenu", {dir.string()});
  fs::remove_all(dir);
  state.SetLabel("cold: in a fresh process");
}
BENCHMARK(BM_BootToMenuCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A game's start on a fresh data folder, as every scenario and a first launch begin: the game
// process made (its store created, the asset folder taken from what the run has read) and its
// first frame, the start-up scene created. Its end (the store folded into its file) belongs to
// the quit and is not timed. Wall time is what the run waits; CPU the whole process's.
void BM_FreshGameStart(benchmark::State& state) {
  fs::path root = TempDir("fresh-start");
  auto catalog = std::make_shared<engine::SceneCatalog>();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    app::GameOptions options;
    options.assetDir = app::DefaultAssetDir();
    options.dataDir = root / std::to_string(run++);
    options.catalog = catalog;
    state.ResumeTiming();
    auto game = std::make_unique<app::Game>(options);
    game->Boot();
    state.PauseTiming();
    game.reset();
    fs::remove_all(options.dataDir);
    state.ResumeTiming();
  }
  fs::remove_all(root);
}
BENCHMARK(BM_FreshGameStart)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A frame of the menu scene with nothing happening but the showroom's own motion (the orbiting
// camera with its line cast, the turntable, the music).
void BM_MenuSceneFrame(benchmark::State& state) {
  fs::path dir = TempDir("menuframe");
  app::Game game(LaterLaunch(dir));
  game.Boot();
  // Past the start-up and the first ad results, so only the idle menu remains.
  game.RunFor(10);
  if (game.world().activeScene().name != "menu") state.SkipWithError("the menu scene did not load");
  for (auto _ : state) game.Frame();
  fs::remove_all(dir);
}
BENCHMARK(BM_MenuSceneFrame);

}  // namespace


