// The explorer's supervisor and its game processes. The supervisor forks one game process after
// another (a kill ends one, the next launches on the same data folder); each process plays
// actions, checks the rules after every frame and reports over a pipe, one line each:
//   A <index> <command>   an action it played (or, when replaying, could not play: S <index>)
//   C <cash>              the balance it last saw, for the next process to start from
//   N online|offline      the device's network changed (it stays so for the next process)
//   K <index> <seconds>   it is about to be killed after that action (game seconds played)
//   Q <index> <seconds>   the app quit after that action; the next process launches it again
//   F <rule>\t<message>   a rule broke; the process ends
//   E <seconds>           it played its share to the end (game seconds played)
#include "explorer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>

#include "engine/check.h"
#include "explorer_rules.h"
#include "progress/progress.h"
#include "scenario_runner.h"
#include "scenario_session.h"
#include "scenario_table.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Log;
using engine::LogChannel;

// The rule an action list breaks, and how.
struct Broken {
  std::string rule;  // "crash", "error", "cash", "counter", "reward", "stacked", "timescale", "start"
  std::string message;
  size_t afterAction = 0;  // the number of actions played when it broke
};

// Waits a player makes between actions, in seconds; a full-screen ad is left to play longer.
constexpr double kShortWaits[] = {0.05, 0.2, 0.5, 1, 3};
constexpr double kLongWaits[] = {1, 4, 11};

// An action as a scenario command, read against the scenario table.
Command MakeCommand(const std::string& text) {
  Command c;
  std::vector<Token> tokens;
  std::string error = Tokenize(text, tokens);
  c.source = text;
  if (error.empty() && !tokens.empty()) error = ParseCommand(Table::Get(), tokens, c);
  ENGINE_EXPECT(error.empty() && !tokens.empty(), ("the explorer's actions are scenario commands: " + text + ": " + error).c_str());
  return c;
}

// Reporter for the actions: a failed command is an action that could not be played then.
class ActionReporter : public Reporter {
 public:
  void Pass() override {}
  void Fail(int, const std::string& message) override {
    failed = true;
    last = message;
  }
  bool failed = false;
  std::string last;
};

// What one game process is asked to do.
struct ProcessPlan {
  const std::vector<std::string>* replay = nullptr;  // actions to play in order, or null to explore
  size_t from = 0;            // first action of this process (replay), or its number (explore)
  bool launch = true;         // begin with a start
  double secondsLeft = 0;     // exploring: game time still to play
  uint32_t seed = 1;
  int processNumber = 0;
  std::optional<int> cash;    // the balance the previous process last saw
};

// The player's choices in each process follow from the run's seed and the process's number.
uint32_t ChoiceSeed(uint32_t seed, int process) {
  std::seed_seq sequence{seed, static_cast<uint32_t>(process)};
  uint32_t out = 0;
  sequence.generate(&out, &out + 1);
  return out;
}

class GameProcess {
 public:
  GameProcess(const ProcessPlan& plan, SessionConfig& config, int fd, bool verbose)
      : plan_(plan), config_(config), fd_(fd), session_(std::make_unique<Session>(script_, config, reporter_)),
        random_(ChoiceSeed(plan.seed, plan.processNumber)),
        rules_(plan.cash, config.game.offline) {
    Log::SetConsole(verbose);
    verbose_ = verbose;
    offline_ = config.game.offline;
  }

  [[noreturn]] void Run() {
    if (plan_.launch) {
      Play(SIZE_MAX, "start");
      if (game() == nullptr) Break("start", "the game cannot start: " + reporter_.last);
      rules_.SetRewardedDwell(game()->adNetwork().DwellOf(ads_sdk::FullScreenFormat::Rewarded));
    }
    if (plan_.replay != nullptr) {
      for (size_t i = plan_.from; i < plan_.replay->size(); ++i) {
        const std::string& action = (*plan_.replay)[i];
        if (!Playable(action)) {
          Send("S " + std::to_string(i) + "\n");
          continue;
        }
        Play(i, action);
      }
      End();
    }
    size_t index = plan_.from;
    while (played_ < plan_.secondsLeft) {
      std::string action = Choose();
      Send("A " + std::to_string(index) + " " + action + "\n");
      Play(index, action);
      ++index;
      if (action.rfind("wait", 0) != 0) {
        std::string pause = Wait(kShortWaits);
        Send("A " + std::to_string(index) + " " + pause + "\n");
        Play(index, pause);
        ++index;
      }
    }
    End();
  }

 private:
  Game* game() const { return session_->game(); }

  void Send(const std::string& line) { WriteAll(fd_, line); }

  [[noreturn]] void End() {
    Send("E " + std::to_string(played_) + "\n");
    std::fflush(stdout);
    _exit(0);
  }

  [[noreturn]] void Break(const std::string& rule, const std::string& message) {
    std::string flat = message;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    Send("F " + rule + "\t" + flat + "\n");
    std::fflush(stdout);
    _exit(0);
  }

  // --- choosing, as a player would at this moment

  template <size_t N>
  std::string Wait(const double (&choices)[N]) {
    std::ostringstream text;
    text << "wait " << choices[std::uniform_int_distribution<size_t>(0, N - 1)(random_)];
    return text.str();
  }

  std::string Choose() {
    if (game() == nullptr || game()->world().application().quitRequested()) return "restart";
    std::uniform_int_distribution<int> percent(0, 99);
    int roll = percent(random_);
    if (background_) return roll < 70 ? "app foreground" : roll < 96 ? Wait(kShortWaits) : "crash";
    if (game()->adNetwork().OnScreen() != nullptr) {
      // A full-screen ad covers the game: close it, let it play, leave the app, or lose the app.
      if (roll < 30) return "ad close";
      if (roll < 85) return Wait(kLongWaits);
      if (roll < 97) return "app background";
      return "crash";
    }
    std::vector<std::string> buttons = TappableButtons();
    if (roll < 62 && !buttons.empty()) {
      // Buttons tapped less often in this process are likelier: a player explores, and the
      // screens deeper in the menus get their turn.
      std::vector<double> weights;
      for (const std::string& b : buttons) weights.push_back(1.0 / (1.0 + taps_[b]));
      const std::string& chosen = buttons[std::discrete_distribution<size_t>(weights.begin(), weights.end())(random_)];
      ++taps_[chosen];
      // Half of them clicked through the hit test, as a player's finger lands (what covers the
      // button takes the click); half pressed as the button itself.
      return (roll % 2 == 0 ? "click " : "tap ") + chosen;
    }
    if (roll < 78) return Wait(kShortWaits);
    if (roll < 86) return offline_ ? "network online" : "network offline";
    if (roll < 93) return "app background";
    if (roll < 97) return "push message player-" + std::to_string(percent(random_));
    // Killed at once, or at one of the next store writes: in the middle of a win, a purchase or
    // a reward as likely as between them.
    if (roll < 98) return "crash store-write " + std::to_string(1 + percent(random_) % 3);
    return "crash";
  }

  // References to every button a player can tap now, as the scenario's `tap` resolves them.
  std::vector<std::string> TappableButtons() const {
    std::vector<std::string> refs;
    engine::EngineWorld& world = game()->world();
    world.ForEachObject([&](GameObject& o) {
      auto* b = o.GetComponent<engine::Button>();
      if (b == nullptr || !b->CanPress()) return;
      std::string path = o.Path();
      // A name of digits alone would read as a child index.
      std::string part;
      std::istringstream parts(path);
      while (std::getline(parts, part, '/'))
        if (!part.empty() && part.find_first_not_of("0123456789") == std::string::npos) return;
      if (world.FindObject(path) == &o) refs.push_back(path);
    });
    return refs;
  }

  // Whether a replayed action makes sense in the state the shorter list left the game in.
  bool Playable(const std::string& action) const {
    if (action == "restart") return true;
    if (game() == nullptr) return false;
    if (action == "app foreground") return background_;
    if (action == "app background") return !background_;
    if (action.rfind("tap ", 0) == 0 || action.rfind("click ", 0) == 0 || action.rfind("network", 0) == 0 ||
        action.rfind("push", 0) == 0)
      return !background_ && game()->adNetwork().OnScreen() == nullptr;
    return true;
  }

  // --- playing

  void Play(size_t index, const std::string& action) {
    playing_ = index;
    if (verbose_) std::printf("explore> %s\n", action.c_str());
    Command c = MakeCommand(action);
    if (c.name == "wait") {
      double seconds = c.operands.at(0).number;
      uint64_t frames = Game::FramesFor(seconds, config_.game.frameSeconds);
      for (uint64_t i = 0; i < frames && game() != nullptr; ++i) {
        game()->Frame();
        played_ += config_.game.frameSeconds;
        Check();
      }
      return;
    }
    if (c.name == "crash store-write") {
      // Dies during whichever action makes that write; the supervisor goes on after that one.
      prefs::PrefStore::KillAtStoreWrite(static_cast<long>(c.operands.at(0).integer), [this] {
        Report();
        Send("K " + std::to_string(playing_) + " " + std::to_string(played_) + "\n");
        std::fflush(stdout);
      });
      return;
    }
    if (c.name == "crash") {
      Report();
      Send("K " + std::to_string(index) + " " + std::to_string(played_) + "\n");
      std::fflush(stdout);
      kill(getpid(), SIGKILL);
    }
    if (c.name == "restart") {
      // The app quits (its game closes as a quit app's does); the next process launches it.
      Report();
      session_.reset();
      Send("Q " + std::to_string(index) + " " + std::to_string(played_) + "\n");
      std::fflush(stdout);
      _exit(0);
    }
    reporter_.failed = false;
    StopKind stop = StopKind::End;
    session_->Perform(c, stop);
    if (reporter_.failed) return;
    if (action == "ad close") rules_.PlayerClosedAd();
    if (action == "app background") background_ = true;
    if (action == "app foreground") background_ = false;
    if (c.name == "network") {
      offline_ = action == "network offline";
      rules_.NetworkChanged(offline_, game() ? game()->world().unscaledTime() : 0);
      Send(std::string("N ") + (offline_ ? "offline" : "online") + "\n");
    }
    if (game() != nullptr) Check();
  }

  void Report() {
    if (rules_.cash()) Send("C " + std::to_string(*rules_.cash()) + "\n");
  }

  // --- the rules, after every frame and every action

  void Check() {
    engine::EngineWorld& world = game()->world();
    double now = world.unscaledTime();
    for (const engine::LogLine& line : Log::Since(logMark_)) rules_.Line(line, now);
    logMark_ = Log::NextSeq();
    prefs::PrefStore& store = game()->store();
    GameView view;
    view.now = now;
    view.cash = store.GetInt(progress::kCash);
    for (int bus = 0; bus < progress::kBusCount; ++bus) view.busesOwned += store.GetInt(progress::UnlockBusKey(bus)) == 1;
    view.unlockLevel = store.GetInt(progress::kUnlockLevel);
    view.unlockLevel1 = store.GetInt(progress::kUnlockLevel1);
    view.timeScale = world.timeScale();
    view.pauseShowing = view.timeScale != 1.0f && PauseShowing(world);
    std::optional<int> before = rules_.cash();
    rules_.State(view);
    if (rules_.broken()) Break(rules_.broken()->rule, rules_.broken()->message);
    if (rules_.cash() != before) Report();
  }

  // A pause panel shows: the object of a configured field named "PausePanel" is active.
  static bool PauseShowing(engine::EngineWorld& world) {
    bool showing = false;
    world.ForEachObject([&](GameObject& o) {
      for (const auto& c : o.components())
        for (const auto& f : c->Type().fields)
          if (f.name == "PausePanel" && f.ops->object != nullptr)
            if (GameObject* panel = f.ops->object(f.slot(c.get())); panel != nullptr && panel->activeInHierarchy())
              showing = true;
    });
    return showing;
  }

  const ProcessPlan& plan_;
  SessionConfig& config_;
  int fd_;
  Script script_;
  ActionReporter reporter_;
  std::unique_ptr<Session> session_;
  std::mt19937 random_;
  bool verbose_ = false;
  double played_ = 0;
  size_t playing_ = 0;  // the action being played
  uint64_t logMark_ = 0;
  bool background_ = false;
  bool offline_ = false;
  std::map<std::string, int> taps_;  // how often each button was chosen
  ExplorerRules rules_;
};

// One run from a fresh install: exploring (`replay` null) or playing the given actions.
struct RunResult {
  std::vector<std::string> actions;  // what was played, in order (exploring)
  std::vector<size_t> killedAt;      // the actions during which a game process was killed
  std::optional<Broken> broken;
  double seconds = 0;
  int processes = 0;
};

RunResult RunFromFreshInstall(const ExploreOptions& options, const std::vector<std::string>* replay) {
  RunResult result;
  SessionConfig config;
  config.game = options.game;
  config.game.seed = options.seed;
  std::string why;
  config.game.dataDir = MakeFreshDataDir("explore", why);
  if (config.game.dataDir.empty()) {
    result.broken = Broken{"start", why + " (set TMPDIR to a writable folder)", 0};
    return result;
  }
  RegisterAllTypes();
  // Every launch is forked from here and finds the asset folder read.
  if (config.game.catalog != nullptr) config.game.catalog->ReadAhead(config.game.assetDir);
  ProcessPlan plan;
  plan.replay = replay;
  plan.seed = options.seed;
  size_t next = 0;
  for (;;) {
    plan.from = next;
    plan.processNumber = result.processes++;
    plan.secondsLeft = options.seconds - result.seconds;
    ChildProcess child;
    bool started = RunChildProcess(
        [&](int fd) {
          GameProcess process(plan, config, fd, options.verbose);
          process.Run();
        },
        child);
    if (!started) {
      result.broken = Broken{"start", "cannot start a game process", next};
      break;
    }
    std::istringstream lines(child.received);
    std::string line;
    std::optional<size_t> killedAfter, quitAfter;
    bool ended = false;
    size_t last = next;
    while (std::getline(lines, line)) {
      if (line.size() < 2) continue;
      std::string rest = line.substr(2);
      if (line[0] == 'A') {
        size_t space = rest.find(' ');
        result.actions.push_back(rest.substr(space + 1));
        last = std::stoul(rest.substr(0, space)) + 1;
      } else if (line[0] == 'S') {
        last = std::stoul(rest) + 1;
      } else if (line[0] == 'N') {
        config.game.offline = rest == "offline";
      } else if (line[0] == 'C') {
        plan.cash = std::stoi(rest);
      } else if (line[0] == 'K' || line[0] == 'Q') {
        std::istringstream k(rest);
        size_t index = 0;
        double seconds = 0;
        k >> index >> seconds;
        (line[0] == 'K' ? killedAfter : quitAfter) = index;
        if (line[0] == 'K') result.killedAt.push_back(index);
        result.seconds += seconds;
      } else if (line[0] == 'F') {
        size_t tab = rest.find('\t');
        result.broken = Broken{rest.substr(0, tab), rest.substr(tab + 1), last};
      } else if (line[0] == 'E') {
        result.seconds += std::stod(rest);
        ended = true;
      }
    }
    if (result.broken) break;
    if (killedAfter) {
      if (!WIFSIGNALED(child.status) || WTERMSIG(child.status) != SIGKILL) {
        result.broken = Broken{"crash", "the game process did not die of the kill it was given", *killedAfter + 1};
        break;
      }
      next = *killedAfter + 1;
      continue;
    }
    if (quitAfter && WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) {
      next = *quitAfter + 1;
      continue;
    }
    if (!ended || !WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0) {
      std::string why = WIFSIGNALED(child.status) ? "was killed by signal " + std::to_string(WTERMSIG(child.status))
                                                  : "exited with status " + std::to_string(WEXITSTATUS(child.status));
      result.broken = Broken{"crash", "the game process " + why, last};
    }
    break;
  }
  std::error_code ec;
  std::filesystem::remove_all(config.game.dataDir, ec);
  return result;
}

bool SameBreak(const Broken& a, const Broken& b) {
  if (a.rule != b.rule) return false;
  // An error line or a crash is the same failure only with the same text.
  return (a.rule != "error" && a.rule != "crash") || a.message == b.message;
}

// Delta debugging: the shortest list found (within a budget of replays) that breaks the same rule.
std::vector<std::string> Shrink(const ExploreOptions& options, std::vector<std::string> actions, const Broken& target,
                                int& replays) {
  constexpr int kMaxReplays = 400;
  auto fails = [&](const std::vector<std::string>& candidate) {
    ++replays;
    RunResult r = RunFromFreshInstall(options, &candidate);
    return r.broken && SameBreak(*r.broken, target);
  };
  size_t granularity = 2;
  while (actions.size() >= 2 && replays < kMaxReplays) {
    size_t chunk = (actions.size() + granularity - 1) / granularity;
    bool reduced = false;
    for (size_t start = 0; start < actions.size() && replays < kMaxReplays; start += chunk) {
      std::vector<std::string> complement(actions.begin(), actions.begin() + static_cast<long>(start));
      complement.insert(complement.end(), actions.begin() + static_cast<long>(std::min(actions.size(), start + chunk)),
                        actions.end());
      if (fails(complement)) {
        actions = std::move(complement);
        granularity = std::max<size_t>(granularity - 1, 2);
        reduced = true;
        break;
      }
    }
    if (!reduced) {
      if (granularity >= actions.size()) break;
      granularity = std::min(actions.size(), granularity * 2);
    }
  }
  // And each single action left, last to first.
  for (size_t i = actions.size(); i-- > 0 && replays < kMaxReplays;) {
    std::vector<std::string> without = actions;
    without.erase(without.begin() + static_cast<long>(i));
    if (fails(without)) actions = std::move(without);
  }
  return actions;
}

}  // namespace

ExploreReport ExploreGame(const ExploreOptions& options) {
  ExploreReport report;
  RunResult run = RunFromFreshInstall(options, nullptr);
  report.seconds = run.seconds;
  report.processes = run.processes;
  report.actions = run.actions.size();
  if (!run.broken) return report;
  const Broken broken = *run.broken;
  report.held = false;
  report.rule = broken.rule;
  report.message = broken.message;
  // A game that never started has no actions to shrink.
  if (broken.rule == "start" && run.actions.empty()) return report;
  std::vector<std::string> played(run.actions.begin(),
                                  run.actions.begin() + static_cast<long>(std::min(broken.afterAction, run.actions.size())));
  report.actions = played.size();
  report.shortest = Shrink(options, played, broken, report.replays);
  RunResult check = RunFromFreshInstall(options, &report.shortest);
  report.reproduced = check.broken && SameBreak(*check.broken, broken);
  report.killedAt = check.killedAt;
  return report;
}

int Explore(const ExploreOptions& options) {
  ExploreReport report = ExploreGame(options);
  if (report.held) {
    std::printf("explore: seed %u: %zu actions in %.1f s of play over %d processes; every rule held\n", options.seed,
                report.actions, report.seconds, report.processes);
    std::fflush(stdout);
    return 0;
  }
  if (report.rule == "start" && report.actions == 0) {
    std::fprintf(stderr, "busgame: explore: seed %u: the game cannot start: %s\n", options.seed, report.message.c_str());
    return 1;
  }
  std::printf("explore: seed %u: broken after %zu actions: %s: %s\n", options.seed, report.actions, report.rule.c_str(),
              report.message.c_str());
  std::printf("explore: seed %u: the shortest action list found (%zu of %zu actions, %d replays)%s, as a scenario:\n",
              options.seed, report.shortest.size(), report.actions, report.replays,
              report.reproduced ? "" : " (it did not break the rule again when replayed)");
  std::printf("seed %u\n", options.seed);
  for (const std::string& pattern : ExplorerRules::ExpectedErrorPatterns()) std::printf("allow error /%s/\n", pattern.c_str());
  std::printf("%sstart\n", options.game.offline ? "network offline\n" : "");
  for (size_t i = 0; i < report.shortest.size(); ++i) {
    std::printf("%s\n", report.shortest[i].c_str());
    bool killed = std::find(report.killedAt.begin(), report.killedAt.end(), i) != report.killedAt.end();
    if (killed || report.shortest[i] == "crash") std::printf("start\n");
  }
  std::fflush(stdout);
  return 1;
}

}  // namespace app
