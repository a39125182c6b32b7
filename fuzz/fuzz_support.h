#pragma once
// What every fuzz target shares: a scratch folder of its own, the shipped asset folder, and the
// rule that an input may be refused with an error but never reach a programmer's mistake.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/game.h"

namespace fuzz {

// The input as text (it may hold any byte, NUL included).
inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A folder only this process writes to, created on first use (in memory where the system has
// a RAM disk, as every input writes files).
const std::filesystem::path& Scratch();

// The asset folder the build was made from: scenes, templates and configuration to start from.
std::filesystem::path ShippedAssets();

// Replaces the file's contents with `bytes`, creating its folders.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

// A copy of the shipped asset folder under the scratch folder, made once per process: links to
// the scenes and sessions, copies of the configuration and the catalog, so that a target can
// replace one of those files for each input.
const std::filesystem::path& AssetCopy();

// A data folder with nothing in it: a fresh install.
std::filesystem::path FreshData();

// Starts the game as a fresh install on the copied asset folder (with the figures `options`
// sets besides) and plays `seconds` of it: the consumer of whatever file the target replaced.
// A game that refuses to start with a clear error is a sound outcome.
void PlayFreshGame(app::GameOptions options, double seconds);
// The same on the data folder `options` names.
void PlayGame(app::GameOptions options, double seconds);

// Ends the input: aborts when the game logged a programmer's mistake while reading it (an
// input must only ever meet a runtime failure), then forgets the log.
void EndInput();

}  // namespace fuzz
