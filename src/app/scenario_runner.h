#pragma once
// `busgame run FILE...`: plays scenario files headless and checks them.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game.h"
#include "scenario_table.h"

namespace app {

struct ScenarioOptions {
  std::vector<std::string> files;
  std::string junitFile;           // also write a JUnit XML report here
  std::filesystem::path dataDir;   // empty: a fresh data directory for each file
  GameOptions game;                // asset folder, device, network, frame time
  bool verbose = false;            // print the game's log as it runs
  const Table* table = nullptr;    // the scenario language; null: the game's own
};

// A game process of its own, as each process of a scenario is: `body` runs in a forked child with
// the write end of a pipe and ends the child itself (_exit, or SIGKILL as the system kills an
// app). False when no process could be started; otherwise what the child wrote and its wait
// status.
struct ChildProcess {
  std::string received;
  int status = 0;
};
bool RunChildProcess(const std::function<void(int fd)>& body, ChildProcess& result);
// Writes the whole text to a pipe.
void WriteAll(int fd, const std::string& text);

// Prints failures as FILE:LINE: ... and ends with "N passed, N failed"; returns the exit code.
int RunScenarios(const ScenarioOptions& options);

}  // namespace app
