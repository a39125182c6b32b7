#pragma once
// What a scenario row works with: the running game (if any), the machine settings, the reporter,
// the reference resolver and the marks of later checks. One context lives for one game process
// of the supervisor (a restart or a crash ends it); the settings outlive it.
#include <any>
#include <cstdint>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <typeindex>
#include <vector>

#include "game.h"
#include "scenario_script.h"
#include "scenario_table.h"

namespace app {

// References in scenario values: any object of the loaded scenes by name or path.
class WorldRefs : public engine::RefContext {
 public:
  explicit WorldRefs(engine::EngineWorld& w) : world_(w) {}
  engine::GameObject* FindObject(std::string_view path) const override { return world_.FindObject(path); }
  const engine::Assets& GetAssets() const override { return world_.assets(); }

 private:
  engine::EngineWorld& world_;
};

// What belongs to the machine rather than the process: it survives restarts and crashes.
struct SessionConfig {
  struct Assignment {
    const engine::TypeInfo* type = nullptr;
    const engine::FieldInfo* field = nullptr;
    long index = -1;  // a list entry, or -1 for the whole field
    nlohmann::json value;
  };
  // An `allow error` row: error lines it matches are expected from its line on.
  struct AllowedError {
    Token pattern;
    int line = 0;
  };
  GameOptions game;
  std::vector<AllowedError> allowedErrors;
  std::vector<Assignment> configured;  // applied to every component of that type as it is created
  std::vector<Assignment> statics;     // set before the first start: applied at every process start
  std::vector<Command> replayed;       // run again (their row's atStart) at every process start
};

// The settings effect of a command (its row's configure), as the session and the supervisor
// both follow it; `running` tells whether a game process was running when the command came.
void ApplyToConfig(const Command& command, SessionConfig& config, bool running);

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void Pass() = 0;
  virtual void Fail(int line, const std::string& message) = 0;
  // The process is armed to die at a later store write (`crash store-write`): a supervisor that
  // outlives it treats that death as a crash at the command then running. False when this
  // reporter's process cannot be killed so (a window run holds the window).
  virtual bool ArmKill() { return false; }
};

enum class StopKind { End, Restart, Crash };

class ScenarioContext {
 public:
  ScenarioContext(const Script& script, SessionConfig& config, Reporter& reporter);
  ~ScenarioContext();
  ScenarioContext(const ScenarioContext&) = delete;
  ScenarioContext& operator=(const ScenarioContext&) = delete;

  bool running() const { return game_ != nullptr; }
  // The running game. Only rows that need a game may call it (their row says Needs::Game).
  Game& game();
  SessionConfig& config() { return config_; }
  Reporter& reporter() { return reporter_; }
  const Script& script() const { return script_; }

  // The command that runs now; results are reported at its line.
  const Command& command() const;
  void SetCommand(const Command& c) {
    current_ = &c;
    errorLine_.store(c.line, std::memory_order_relaxed);
  }
  void ClearCommand() { current_ = nullptr; }
  void Pass() { reporter_.Pass(); }
  void Fail(const std::string& message);

  // A new game process: statics reset, the start-up scene loads; failures reported at `line`.
  void Start(int line);
  // The game closes as a quit app's does (its store folded, its files closed); what it logs
  // meanwhile counts for the command that was running.
  void CloseGame() { game_.reset(); }
  // Ends this process once the running command returns.
  void Stop(StopKind kind) { stop_ = kind; }
  std::optional<StopKind> stopRequested() const { return stop_; }
  void ClearStop() { stop_.reset(); }

  // A check against the current state (a check that needs a game fails without one).
  Outcome Evaluate(const CheckCall& check);
  // The same, where only whether it holds is wanted (a check waited on fails at every frame
  // until it holds, and only its last failure is reported): a check may then fail without
  // saying why. A check asks explaining() before it spends time on its message.
  Outcome EvaluateQuietly(const CheckCall& check);
  bool explaining() const { return explaining_; }

  // An object by name or path, Type.field[i] (the object that field refers to), or a reference
  // row's word (`bus`, `tag:TAG`); then /n (child n) or /Name (child by name) steps.
  engine::GameObject* Resolve(const std::string& ref, std::string& error);
  struct FieldRef {
    const engine::FieldInfo* field = nullptr;
    engine::Component* component = nullptr;  // null for a static
    long index = -1;
    std::string error;
  };
  // Type.field or Type.field[i]: a static, or the field of the one component of that type.
  FieldRef ResolveField(const std::string& ref);
  // The one component of that type in the loaded scenes (else the one that is active).
  engine::Component* TheComponent(const engine::TypeInfo& type, std::string& error);

  // A line against "TEXT" (equal) or /REGEX/ (a whole match).
  bool LineMatches(const Token& pattern, const std::string& line);

  // Error lines. Every one this process writes must be expected: matched by an `expect error`
  // check (which calls TakeError for each line it matched) or allowed by an `allow error` row at
  // or before the line of the command that was running when it came. ReportUnexpectedErrors
  // fails the rest, each at that command's line, once the process has ended its work.
  void TakeError(uint64_t seq);
  void ReportUnexpectedErrors();

  // Later log, event and ad-request checks look only past these (the `mark` command). MarkNow
  // moves them to this moment and lets the log and the event list forget what came before.
  void MarkNow();
  uint64_t logMark = 0;
  uint64_t eventMark = 0;
  std::map<std::string, uint64_t> requestMark;  // ad requests per unit id at the last mark
  // Where each object of the loaded scenes was at the last mark (`expect moved`).
  std::map<const engine::GameObject*, std::pair<engine::Handle<engine::GameObject>, engine::Vec3>> positionMark;

  // State a topic keeps for the running process (held buttons, an autopilot, ...); a fresh T
  // at every process start.
  template <class T>
  T& State() {
    std::any& slot = state_[std::type_index(typeid(T))];
    if (!slot.has_value()) slot = std::make_shared<T>();
    return *std::any_cast<std::shared_ptr<T>&>(slot);
  }

 private:
  void ApplyConfigured(engine::Component& c);

  const Script& script_;
  SessionConfig& config_;
  Reporter& reporter_;
  std::unique_ptr<Game> game_;
  const Command* current_ = nullptr;  // set only while that command runs
  std::optional<StopKind> stop_;
  std::map<std::string, std::regex> regexes_;
  struct SeenError {
    uint64_t seq = 0;
    std::string text;
    int line = 0;  // of the command running when it was written
    bool taken = false;
  };
  // Written by the log's watcher on any thread; reported at the end of the process.
  static constexpr size_t kMaxSeenErrors = 1000;
  std::mutex errorsMutex_;
  std::vector<SeenError> errors_;
  size_t errorsBeyond_ = 0;  // error lines past kMaxSeenErrors, counted only
  std::atomic<int> errorLine_{0};
  std::map<std::type_index, std::any> state_;
  // Lookups of the running process, valid while its world's tree version is the one they were
  // made at: a check waited on is evaluated every frame, and walking the scenes each time
  // would cost more than the frame.
  struct FoundComponent {
    uint64_t tree = 0;
    engine::Handle<engine::Component> component;
    std::string error;
  };
  struct FoundObject {
    uint64_t tree = 0;
    engine::Handle<engine::GameObject> object;
  };
  std::map<const engine::TypeInfo*, FoundComponent> foundComponents_;
  std::map<std::string, FoundObject, std::less<>> foundObjects_;
  engine::GameObject* FindObject(const std::string& name);

  // What a reference says, read once for all the frames it is evaluated at (the table and the
  // type registry do not change while scenarios run); what it points at is looked up each time.
  struct ParsedField {
    std::string error;  // why it is no Type.field of a known type and field
    const engine::TypeInfo* type = nullptr;
    const engine::FieldInfo* field = nullptr;
    bool isStatic = false;
    long index = -1;
  };
  struct ParsedRef {
    std::string error;  // the syntax error
    std::string base;   // up to the first /
    const ReferenceRow* row = nullptr;
    std::string operand;                    // of `row`
    const ParsedField* fieldRef = nullptr;  // a base that is Type.field of a known type
    struct Step {
      std::string name;
      bool numeric = false;
      uint32_t index = 0;
    };
    std::vector<Step> steps;
  };
  const ParsedRef& Parse(const std::string& ref);
  const ParsedField& ParseField(const std::string& ref);
  FieldRef ResolveField(const ParsedField& parsed);
  std::map<std::string, ParsedRef, std::less<>> parsedRefs_;
  bool explaining_ = true;
  std::map<std::string, ParsedField, std::less<>> parsedFields_;
};

}  // namespace app
