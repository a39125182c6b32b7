// Speed of the engine and the store: an idle frame, loading a scene file, a preference write
// beside a bare SQLite upsert, a scenario's simulated time beside its wall time, and boot to
// the menu scene.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game.h"
#include "app/scenario_session.h"
#include "engine/engine.h"
#include "prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

fs::path TempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("busgame-bench-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A per-frame component doing what an idle HUD element does: read the clock.
class Ticker : public engine::Component {
 public:
  double seen = 0;
  void Update() override { seen += world().deltaTime(); }
  template <class B>
  static void Describe(B&) {}
};

void BM_IdleFrame(benchmark::State& state) {
  app::RegisterAllTypes();
  engine::Register<Ticker>("Ticker");
  engine::World world;
  const int objects = static_cast<int>(state.range(0));
  engine::GameObject* canvas = world.CreateObject("Canvas");
  for (int i = 0; i < objects; ++i) {
    engine::GameObject* o = world.CreateObject("element" + std::to_string(i), i % 10 == 0 ? nullptr : canvas);
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Text>()->text = "label";
    if (i % 3 == 0) o->AddComponent<engine::Button>();
    if (i % 5 == 0) o->AddComponent<engine::Animator>();
    if (i % 15 == 0) o->AddComponent<Ticker>();
  }
  world.Frame(1.0 / 60);
  for (auto _ : state) world.Frame(1.0 / 60);
  state.SetLabel(std::to_string(objects) + " objects");
}
BENCHMARK(BM_IdleFrame)->Arg(300);

void BM_LoadSceneFile(benchmark::State& state) {
  app::RegisterAllTypes();
  auto catalog = std::make_shared<engine::SceneCatalog>();
  for (auto _ : state) {
    engine::World world(catalog);
    world.LoadAssetFolder(app::DefaultAssetDir());
    world.LoadScene(0);
    world.Frame(1.0 / 60);
    benchmark::DoNotOptimize(world.RootObjects().size());
  }
  state.SetLabel("startup scene into a fresh world (its file parsed once per process)");
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMicrosecond);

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

class QuietReporter : public app::Reporter {
 public:
  void Pass() override { ++passed; }
  void Fail(int, const std::string&) override { ++failed; }
  int passed = 0, failed = 0;
};

// The built-in session (5 s of game time, mostly start-up), and the same followed by a minute in
// the menu, where the fixed cost of a process start is spread over more play.
void BM_ScenarioRun(benchmark::State& state) {
  app::Script script = app::LoadScript((app::DefaultAssetDir() / "sessions" / "first_launch.scenario").string());
  if (state.range(0) > 0) {
    app::Script more = app::ParseScript("extra", "wait " + std::to_string(state.range(0)) + "\n");
    script.commands.insert(script.commands.end(), more.commands.begin(), more.commands.end());
  }
  fs::path dir = TempDir("scenario");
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
      app::Session session(script, config, reporter);
      session.Run(0, false);
      simulated += session.simulatedSeconds();
    }
    failed += reporter.failed;
  }
  fs::remove_all(dir);
  state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
  state.counters["times_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  if (failed != 0) state.SkipWithError("the session's checks failed");
}
BENCHMARK(BM_ScenarioRun)->Arg(0)->Arg(60)->Unit(benchmark::kMillisecond);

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

// A later launch: the splash shows at once and the menu scene follows 3 s of game time later.
void BM_BootToMenu(benchmark::State& state) {
  fs::path dir = TempDir("boot");
  app::GameOptions options = LaterLaunch(dir);
  for (auto _ : state) {
    app::Game game(options);
    game.Boot();
    while (game.world().activeScene().buildIndex != 1 && game.world().unscaledTime() < 10) game.Frame();
    if (game.world().activeScene().buildIndex != 1) state.SkipWithError("the menu scene did not load");
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_BootToMenu)->Unit(benchmark::kMillisecond);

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


