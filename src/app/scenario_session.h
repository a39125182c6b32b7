#pragma once
// One game process inside a scenario: runs commands, each through its row of the scenario table,
// against a live Game and reports each check. A restart or a crash ends the process; the
// supervisor (scenario_runner.cpp) starts the next one from the following command with the same
// machine settings.
#include <atomic>
#include <utility>

#include "scenario_context.h"

namespace app {

class Session {
 public:
  Session(const Script& script, SessionConfig& config, Reporter& reporter);
  ~Session();
  // Runs from command `from`; a restart's new process begins with `startFirst`. Returns the
  // command that ended this process (commands.size() at the end of the file) and why.
  // `progress`, when given, holds the index of the command that runs (for a supervisor that
  // outlives a crash of this process). Before it returns, the error lines of the process that
  // no check expected are reported, each at the command that was running when it came.
  std::pair<size_t, StopKind> Run(size_t from, bool startFirst, std::atomic<long>* progress = nullptr);

  // One command against this process, as the explorer plays it; false when the command ends the
  // process (a restart or a crash), with `stop` telling which.
  bool Perform(const Command& c, StopKind& stop);
  // The running game, or null.
  Game* game() { return context_.running() ? &context_.game() : nullptr; }

  // Unscaled game time of the running process; once Run has closed it, the time it ended at.
  double simulatedSeconds();

 private:
  ScenarioContext context_;
  double closedAt_ = 0;
};

}  // namespace app
