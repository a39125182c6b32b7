#pragma once
// One game process inside a scenario: runs commands against a live Game and reports each
// check. A restart or a crash ends the process; the supervisor (scenario_runner.cpp) starts the
// next one from the following command with the same machine settings.
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "game.h"
#include "scenario_script.h"

namespace app {

// References in scenario values: any object of the loaded scenes by name or path.
class WorldRefs : public engine::RefContext {
 public:
  explicit WorldRefs(engine::World& w) : world_(w) {}
  engine::GameObject* FindObject(std::string_view path) const override { return world_.FindObject(path); }
  const engine::Assets& GetAssets() const override { return world_.assets(); }

 private:
  engine::World& world_;
};

// What belongs to the machine rather than the process: it survives restarts and crashes.
struct SessionConfig {
  struct Assignment {
    const engine::TypeInfo* type = nullptr;
    const engine::FieldInfo* field = nullptr;
    long index = -1;  // a list entry, or -1 for the whole field
    nlohmann::json value;
  };
  GameOptions game;
  std::vector<Assignment> configured;  // applied to every component of that type as it is created
  std::vector<Assignment> statics;     // set before the first start: applied at every process start
  std::vector<Command> ads;            // the ad network's settings, replayed on every process start
};

// Applies a command's effect on the machine settings; the session and the supervisor both call
// it so that they agree on the settings of the next process. `running` tells whether a game
// process was running when the command came.
void ApplyToConfig(const Command& command, SessionConfig& config, bool running);

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void Pass() = 0;
  virtual void Fail(int line, const std::string& message) = 0;
};

enum class StopKind { End, Restart, Crash };

struct Outcome {
  bool ok = false;
  std::string message;  // "expected ..., got ..."
};

class Session {
 public:
  Session(const Script& script, SessionConfig& config, Reporter& reporter);
  ~Session();
  // Runs from command `from`; a restart's new process begins with `startFirst`. Returns the
  // command that ended this process (commands.size() at the end of the file) and why.
  std::pair<size_t, StopKind> Run(size_t from, bool startFirst);

  // One command against this process, as the explorer plays it; false when the command ends the
  // process (a restart or a crash), with `stop` telling which.
  bool Perform(const Command& c, StopKind& stop) { return Execute(c, stop); }
  // The running game, or null.
  Game* game() const { return game_.get(); }

  // Unscaled game time of the running process, 0 when none runs.
  double simulatedSeconds() const { return game_ ? game_->world().unscaledTime() : 0; }

  // A check (the words after `expect`) against the current state.
  Outcome Evaluate(const std::vector<Token>& words, size_t from, size_t to);

 private:
  // Returns false when the command ends this process.
  bool Execute(const Command& c, StopKind& stop);
  void Start(int line);
  void Fail(const Command& c, const std::string& message) { reporter_.Fail(c.line, message); }
  bool RequireGame(const Command& c);

  struct FieldRef {
    const engine::FieldInfo* field = nullptr;
    engine::Component* component = nullptr;  // null for a static
    long index = -1;
    std::string error;
  };
  FieldRef ResolveField(const std::string& ref);
  // An object by name, or Type.field[i], followed by /n (child n) or /Name (child by name).
  engine::GameObject* ResolveObject(const std::string& ref, std::string& error);
  engine::Component* TheComponent(const engine::TypeInfo& type, std::string& error);
  void ApplyConfigured(engine::Component& c);
  bool LineMatches(const Token& pattern, const std::string& line);
  void Print(const std::string& what);

  Outcome CheckLog(const std::vector<Token>& a, size_t from, size_t to);
  Outcome CheckEvents(const std::vector<Token>& a, size_t from, size_t to);
  Outcome CheckAds(const std::vector<Token>& a, size_t from);
  std::string ApplyAds(const Command& c);
  Outcome CheckObject(const std::string& kind, const std::vector<Token>& a, size_t from);
  Outcome CheckField(const Token& ref, const Token& expected);

  const Script& script_;
  SessionConfig& config_;
  Reporter& reporter_;
  std::unique_ptr<Game> game_;
  uint64_t logMark_ = 0;
  uint64_t eventMark_ = 0;  // analytics events before it are not checked
  std::map<std::string, uint64_t> requestMark_;  // ad requests per unit id at the last mark
  std::map<std::string, std::regex> regexes_;
};

}  // namespace app
