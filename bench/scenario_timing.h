#pragma once
// Scenarios timed against the game time they cover: each iteration plays the script from a fresh
// data folder in one game process, and the benchmark reports the game time per iteration and the
// rate of game time over measured time (wall, with UseRealTime).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/scenario_script.h"

namespace bench {

// An empty folder of this process under the system's temporary folder.
std::filesystem::path TempDir(const std::string& name);

// Runs every iteration of `state` as one play of `script`; marks the benchmark with `failure`
// when any check of the script failed.
void TimeScenario(benchmark::State& state, const app::Script& script, const std::string& dirName, const char* failure);

}  // namespace bench
