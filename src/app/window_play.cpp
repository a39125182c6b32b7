#include "window_play.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

#include "scenario_session.h"
#include "session_recorder.h"
#include "window/window.h"

extern char** environ;

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Hands an address to the desktop's opener, without a shell; only web and store addresses.
void OpenWithDesktop(const std::string& address) {
  static const char* kSchemes[] = {"http://", "https://", "market://", "itms-apps://"};
  bool allowed = std::any_of(std::begin(kSchemes), std::end(kSchemes),
                             [&](const char* s) { return address.rfind(s, 0) == 0; });
  if (!allowed) {
    engine::Log::Note("not opening " + address + ": only web and store addresses are opened");
    return;
  }
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    engine::Log::Note("cannot start xdg-open for " + address);
    return;
  }
  // The opener is waited for on the side so that it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

// Frame times per scene, for --stats; drawing counts until the frame is presented. A scripted run
// also times bare frames (clear and present, nothing drawn) between its own, the floor the
// window's frames stand on at that moment.
class FrameStats {
 public:
  void Add(const std::string& scene, double logicMs, double drawMs) {
    Entry& e = byScene_[scene];
    e.logic.push_back(logicMs);
    e.draw.push_back(drawMs);
  }
  void AddBare(double ms) { bare_.push_back(ms); }
  void Print(int width, int height) const {
    for (const auto& [scene, e] : byScene_) {
      std::vector<double> total(e.logic.size());
      for (size_t i = 0; i < total.size(); ++i) total[i] = e.logic[i] + e.draw[i];
      std::printf("stats: scene %s at %dx%d, %zu frames: logic %.2f ms, drawing %.2f ms, frame %.2f ms (mean), %.2f ms (median), "
                  "%.2f ms (95th percentile)\n",
                  scene.c_str(), width, height, total.size(), Mean(e.logic), Mean(e.draw), Mean(total), Percentile(total, 0.5),
                  Percentile(total, 0.95));
    }
    if (!bare_.empty())
      std::printf("stats: bare clear-and-present at %dx%d, %zu frames: frame %.2f ms (mean), %.2f ms (median), %.2f ms (95th percentile)\n",
                  width, height, bare_.size(), Mean(bare_), Percentile(bare_, 0.5), Percentile(bare_, 0.95));
    std::fflush(stdout);
  }

 private:
  struct Entry {
    std::vector<double> logic, draw;
  };
  static double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
  }
  static double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
  }
  std::map<std::string, Entry> byScene_;
  std::vector<double> bare_;
};

class ConsoleReporter : public Reporter {
 public:
  explicit ConsoleReporter(std::string file) : file_(std::move(file)) {}
  void Pass() override { ++passed; }
  void Fail(int line, const std::string& message) override {
    ++failed;
    std::printf("%s:%d: %s\n", file_.c_str(), line, message.c_str());
    std::fflush(stdout);
  }
  long passed = 0, failed = 0;

 private:
  std::string file_;
};

// A recorder for the session when one is asked for; false (said on stderr) when it cannot be made.
bool Record(const WindowPlayOptions& options, GameOptions& into) {
  if (options.recordFile.empty()) return true;
  std::string error;
  into.recorder = SessionRecorder::Create(options.recordFile, error);
  if (into.recorder == nullptr) std::fprintf(stderr, "busgame: --record: %s\n", error.c_str());
  return into.recorder != nullptr;
}

int PlayPerson(const WindowPlayOptions& options, window::GameWindow& win) {
  engine::Log::SetConsole(true);
  GameOptions gameOptions = options.game;
  if (!Record(options, gameOptions)) return 1;
  SessionRecorder* recorder = gameOptions.recorder.get();
  Game game(gameOptions);
  engine::EngineWorld& world = game.world();
  world.clock().SetHeadless(false);
  world.application().SetOpener(OpenWithDesktop);
  if (recorder != nullptr) recorder->WriteSessionStart(game);
  {
    SessionRecorder::Quiet quiet(recorder);
    game.Boot();
  }
  FrameStats stats;
  Clock::time_point last = Clock::now();
  while (win.ReadInput(world, true)) {
    Clock::time_point begin = Clock::now();
    // Real frame time; a long stall (the window dragged, say) counts as a quarter of a second.
    double seconds = std::clamp(std::chrono::duration<double>(begin - last).count(), 0.0, 0.25);
    // A recorded session keeps its frame times as its file can hold them.
    if (recorder != nullptr) seconds = SessionRecorder::Exact(seconds);
    last = begin;
    game.Frame(seconds);
    Clock::time_point logicDone = Clock::now();
    win.Draw(world, &game.adNetwork());
    if (options.stats) {
      win.WaitForDrawing();
      stats.Add(world.activeScene().name, Ms(logicDone - begin), Ms(Clock::now() - logicDone));
    }
    win.Present();
    if (world.application().quitRequested()) break;
    if (options.seconds > 0 && world.unscaledTime() >= options.seconds) break;
  }
  if (recorder != nullptr) recorder->WriteEnd(game);
  if (options.stats) stats.Print(win.pixelWidth(), win.pixelHeight());
  return 0;
}

int PlayScript(const WindowPlayOptions& options, window::GameWindow& win) {
  engine::Log::SetConsole(options.verbose);
  Script script = LoadScript(options.script);
  if (!script.errors.empty()) {
    for (const auto& e : script.errors) std::printf("%s\n", e.c_str());
    return 1;
  }
  SessionConfig config;
  config.game = options.game;
  if (!Record(options, config.game)) return 1;
  bool ownDir = options.scriptDataDir.empty();
  std::string why;
  config.game.dataDir = ownDir ? MakeFreshDataDir("window", why) : options.scriptDataDir;
  if (config.game.dataDir.empty()) {
    std::printf("%s: %s (set TMPDIR to a writable folder, or give --data)\n", options.script.c_str(), why.c_str());
    return 1;
  }
  FrameStats stats;
  Clock::time_point lastShown{}, lastEnd{};
  Clock::duration lastDrawing{};
  size_t drawn = 0;
  // Scenario frames run as fast as they can. The window shows at most 60 of them a second, and
  // drawing takes at most a fifth of the time, however slow the renderer; with --stats every
  // frame is drawn and timed (its logic is the time since the last frame was shown).
  config.game.afterFrame = [&](Game& game) {
    win.ReadInput(game.world(), false);
    Clock::time_point now = Clock::now();
    if (!options.stats && now - lastShown < std::max<Clock::duration>(std::chrono::milliseconds(16), lastDrawing * 4)) return;
    win.Draw(game.world(), &game.adNetwork());
    win.WaitForDrawing();
    lastShown = Clock::now();
    lastDrawing = lastShown - now;
    win.Present();
    if (options.stats && lastEnd != Clock::time_point{})
      stats.Add(game.world().activeScene().name, Ms(now - lastEnd), Ms(Clock::now() - now));
    if (options.stats && ++drawn % 4 == 0) {
      Clock::time_point bare = Clock::now();
      win.DrawBare();
      win.WaitForDrawing();
      win.Present();
      stats.AddBare(Ms(Clock::now() - bare));
    }
    lastEnd = Clock::now();
  };
  if (!options.screenshotDir.empty()) {
    config.game.screenshot = [&](Game& game, const std::string& name) {
      win.ReadInput(game.world(), false);
      win.Draw(game.world(), &game.adNetwork());
      std::filesystem::path file = options.screenshotDir / (name + ".png");
      std::string error = win.SaveScreenshot(file);
      win.Present();
      if (error.empty()) std::printf("screenshot %s\n", file.string().c_str());
      std::fflush(stdout);
      return error;
    };
  }
  ConsoleReporter reporter(options.script);
  size_t next = 0;
  bool startFirst = false;
  for (;;) {
    Session session(script, config, reporter);
    auto [stop, kind] = session.Run(next, startFirst);
    if (kind == StopKind::End) break;
    // One process holds the window, so a crash ends the game as a restart does.
    if (kind == StopKind::Crash) std::printf("%s: crash: restarted in place in a window run\n", options.script.c_str());
    next = stop + 1;
    startFirst = true;
  }
  if (ownDir) {
    std::error_code ec;
    std::filesystem::remove_all(config.game.dataDir, ec);
  }
  if (options.stats) stats.Print(win.pixelWidth(), win.pixelHeight());
  std::printf("%ld passed, %ld failed\n", reporter.passed, reporter.failed);
  std::fflush(stdout);
  return reporter.failed == 0 ? 0 : 1;
}

}  // namespace

bool WindowModeAvailable() { return window::DisplayAvailable(); }

int PlayInWindow(const WindowPlayOptions& options, bool& windowFailed) {
  windowFailed = false;
  window::WindowSettings settings;
  settings.title = "Bus Parking & Stunts";
  // A scenario runs as fast as it can, and silently.
  settings.vsync = options.script.empty();
  settings.sound = options.script.empty();
  std::string error;
  std::unique_ptr<window::GameWindow> win = window::GameWindow::Open(settings, error);
  if (!win) {
    std::fprintf(stderr, "busgame: %s\n", error.c_str());
    windowFailed = true;
    return 2;
  }
  try {
    return options.script.empty() ? PlayPerson(options, *win) : PlayScript(options, *win);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "busgame: %s\n", e.what());
    return 2;
  }
}

}  // namespace app
