#pragma once
// `busgame run FILE...`: plays scenario files headless and checks them.
#include <filesystem>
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

// Prints failures as FILE:LINE: ... and ends with "N passed, N failed"; returns the exit code.
int RunScenarios(const ScenarioOptions& options);

}  // namespace app
