// busgame: the game.
//   busgame                 plays the built-in session from a first launch, printing the log
//   busgame run FILE...     plays scenario files and checks them, headless
//   busgame play            runs the game itself on the player's data directory: in a window
//                           when there is a display, headless otherwise
//   busgame explore         plays the game as a seeded monkey, checking its rules every frame
//   busgame commands        lists the scenario commands, checks and references
// A mistaken command line exits with 2 (usage.h).
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>

#include "explorer.h"
#include "game.h"
#include "scenario_runner.h"
#include "scenario_table.h"
#include "session_recorder.h"
#include "usage.h"
#include "window_play.h"

namespace {

// Asked to stop from outside (Ctrl-C, a session ending): the game closes as a quit app's does,
// so that its store is folded and closed.
volatile std::sig_atomic_t gStopAsked = 0;
void AskToStop(int) { gStopAsked = 1; }

int Play(app::GameOptions options, double seconds) {
  engine::Log::SetConsole(true);
  std::signal(SIGINT, AskToStop);
  std::signal(SIGTERM, AskToStop);
  try {
    app::Game game(options);
    app::SessionRecorder* recorder = options.recorder.get();
    if (recorder != nullptr) recorder->WriteSessionStart(game);
    {
      app::SessionRecorder::Quiet quiet(recorder);
      game.Boot();
    }
    uint64_t frames = app::Game::FramesFor(seconds, options.frameSeconds);
    for (uint64_t i = 0; i < frames && !game.world().application().quitRequested() && gStopAsked == 0; ++i) game.Frame();
    if (recorder != nullptr) recorder->WriteEnd(game);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "busgame: %s\n", e.what());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"busgame: a bus parking and stunt game"};
  // The common options may come before or after the subcommand (`busgame run --data D FILE`).
  cli.fallthrough();
  cli.set_version_flag("--version", "busgame " BUSGAME_VERSION);
  app::GameOptions game;
  // One catalog for the whole run: every game process of it (each scenario, each restart) reads
  // a scene file once.
  game.catalog = std::make_shared<engine::SceneCatalog>();
  std::string dataDir, device;
  bool verbose = false;
  cli.add_option("--data", dataDir, "data directory (default: $XDG_DATA_HOME/busgame or ~/.local/share/busgame)");
  cli.add_option("--assets", game.assetDir, "asset folder (scenes, templates, configuration)");
  cli.add_option("--device", device,
                 "device figures, e.g. \"memory=2048 graphics=512 cores=4 mhz=1800\", or a profile: low, standard, high");
  cli.add_flag("--offline", game.offline, "start with the network unreachable");
  cli.add_option("--frame-time", game.frameSeconds, "seconds per headless frame")->check(CLI::Range(1e-4, 10.0));
  cli.add_flag("-v,--verbose", verbose, "print the game's log while scenarios run");
  cli.add_option("--remote-config", game.remoteValuesFile,
                 "remote-configuration server values: a JSON object of key to value")
      ->check(CLI::ExistingFile);

  app::ScenarioOptions scenarios;
  CLI::App* run = cli.add_subcommand("run", "play scenario files and check them");
  run->add_option("files", scenarios.files, "scenario files")->required()->check(CLI::ExistingFile);
  run->add_option("--junit", scenarios.junitFile, "also write a JUnit XML report");
  std::string recordFile;
  run->add_option("--record", recordFile, "write the session of the one scenario file as a scenario that replays it");

  double seconds = 10;
  app::WindowPlayOptions windowed;
  bool forceWindow = false, forceHeadless = false;
  CLI::App* play = cli.add_subcommand("play", "run the game on the player's data directory");
  CLI::Option* secondsOption =
      play->add_option("--seconds", seconds, "game seconds to run (headless default 10; a window runs until closed)")
          ->check(CLI::Range(0.0, app::kMaxSeconds));
  CLI::Option* windowOption = play->add_flag("--window", forceWindow, "open a window even without DISPLAY or WAYLAND_DISPLAY");
  play->add_flag("--headless", forceHeadless, "run without a window")->excludes(windowOption);
  play->add_option("--script", windowed.script, "play this scenario file instead of a person")->check(CLI::ExistingFile);
  play->add_option("--screenshot-dir", windowed.screenshotDir, "where the scenario's screenshot NAME writes NAME.png");
  play->add_flag("--stats", windowed.stats, "print each scene's frame time, split into logic and drawing");
  play->add_option("--record", recordFile, "write the session as a scenario that replays it (`busgame run FILE`)");

  CLI::App* commands = cli.add_subcommand("commands", "list the scenario commands, checks and references");

  app::ExploreOptions explore;
  CLI::App* exploreCommand =
      cli.add_subcommand("explore", "play from a fresh install as a seeded monkey, checking the game's rules every frame");
  exploreCommand->add_option("--seed", explore.seed, "the seed of the player's choices and of the game");
  exploreCommand->add_option("--seconds", explore.seconds, "game seconds to play")->check(CLI::NonNegativeNumber);

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app::ReportParseError(cli, e);
  }

  if (*commands) {
    std::fputs(app::Table::Get().Listing().c_str(), stdout);
    return 0;
  }
  if (game.assetDir.empty()) game.assetDir = app::DefaultAssetDir();
  if (game.assetDir.empty()) {
    std::fprintf(stderr, "busgame: %s\n", app::MissingAssetsMessage().c_str());
    return 1;
  }

  if (!device.empty()) {
    if (std::string error = app::ParseDevice(game.assetDir, device, game.device); !error.empty()) {
      std::fprintf(stderr, "busgame: --device: %s\n", error.c_str());
      return 2;
    }
  }
  // A recorded session is written by the process that plays it (the window's own, in a window).
  auto record = [&](app::GameOptions& into) {
    if (recordFile.empty()) return true;
    std::string error;
    into.recorder = app::SessionRecorder::Create(recordFile, error);
    if (into.recorder == nullptr) std::fprintf(stderr, "busgame: --record: %s\n", error.c_str());
    return into.recorder != nullptr;
  };
  if (*exploreCommand) {
    explore.game = game;
    explore.verbose = verbose;
    return app::Explore(explore);
  }
  if (*play) {
    bool display = app::WindowModeAvailable();
    if (forceWindow || (!forceHeadless && display)) {
      windowed.game = game;
      windowed.game.dataDir = dataDir.empty() ? app::DefaultDataDir() : std::filesystem::path(dataDir);
      windowed.scriptDataDir = dataDir;
      windowed.seconds = secondsOption->count() > 0 ? seconds : 0;
      windowed.verbose = verbose;
      windowed.recordFile = recordFile;
      bool windowFailed = false;
      int code = app::PlayInWindow(windowed, windowFailed);
      if (!windowFailed || forceWindow) return code;
      std::printf("busgame: the window could not be opened: running headless\n");
    } else if (!forceHeadless) {
      std::printf("busgame: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless\n");
    }
    std::fflush(stdout);
    if (!windowed.script.empty()) {
      // Headless, a scenario plays as `busgame run` plays it; its screenshots are skipped.
      scenarios.game = game;
      scenarios.dataDir = dataDir;
      scenarios.files = {windowed.script};
      scenarios.verbose = verbose;
      if (!record(scenarios.game)) return 1;
      return app::RunScenarios(scenarios);
    }
    game.dataDir = dataDir.empty() ? app::DefaultDataDir() : std::filesystem::path(dataDir);
    if (!record(game)) return 1;
    return Play(game, seconds);
  }
  scenarios.game = game;
  scenarios.dataDir = dataDir;
  if (!*run) {
    // The built-in session: a first launch played through, with the game's log printed.
    scenarios.files = {(game.assetDir / "sessions" / "first_launch.scenario").string()};
    scenarios.verbose = true;
  } else {
    scenarios.verbose = verbose;
  }
  if (!recordFile.empty() && scenarios.files.size() != 1) {
    std::fprintf(stderr, "busgame: --record writes the session of one scenario file, not of %zu\n", scenarios.files.size());
    return 2;
  }
  if (!record(scenarios.game)) return 1;
  return app::RunScenarios(scenarios);
}
