/*
 * Builds and drives one run of the game process, and holds the helpers that pick its device
 * figures and data folder. The constructor readies the types, statics, store and world, merges the
 * remote values into the online settings, hands the ad-unit ids to the world and then asks for
 * scene 0. After that, time moves only through Frame, which passes each step to the recorder, the
 * world and the after-frame hook in that order. RunFor turns seconds into a frame count with
 * FramesFor and plays it through RunFrames.
 */
#include "game.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "ad_units.h"
#include "ads/ads.h"
#include "engine/json_reader.h"
#include "level/level.h"
#include "menus/menus.h"
#include "physics/physics.h"
#include "progress/progress.h"
#include "services/services.h"
#include "session_recorder.h"
#include "vehicle/vehicle.h"

namespace app {

void RegisterAllTypes() {
  engine::RegisterEngineTypes();
  physics::RegisterTypes();
  vehicle::RegisterTypes();
  progress::DescribeSelectionStatics();
  menus::RegisterTypes();
  level::RegisterTypes();
  services::RegisterTypes();
  ads::RegisterTypes();
}

// Anything but a single plain word, empty text included, goes straight to the device's own parser.
// A profile is turned back into that same text form, so both routes end in one parser.
std::string ParseDevice(const std::filesystem::path& assetDir, const std::string& text, engine::DeviceOverride& into) {
  std::istringstream in(text);
  std::string first, second;
  in >> first >> second;
  // A single word without "=" names a profile.
  if (first.empty() || !second.empty() || first.find_first_of("=,") != std::string::npos) return into.Parse(text);
  std::filesystem::path file = assetDir / "config" / "devices.json";
  nlohmann::json profiles;
  std::string error;
  if (!engine::ReadJsonFile(file, profiles, error)) return "no device profile \"" + first + "\": " + error;
  // The contains test must come before the indexing, because operator[] on a mutable JSON object
  // would insert a missing key.
  if (!profiles.is_object() || !profiles.contains(first) || !profiles[first].is_object())
    return "no device profile \"" + first + "\" in " + file.string();
  std::string words;
  // A profile {"cores": 4, "memory": 2048} becomes "cores=4 memory=2048 ". A string value would
  // keep its JSON quotes in the dump.
  for (const auto& [key, value] : profiles[first].items()) words += key + "=" + value.dump() + " ";
  return into.Parse(words);
}

std::filesystem::path MakeFreshDataDir(const std::string& kind, std::string& error) {
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) {
    const char* named = std::getenv("TMPDIR");
    error = "the temporary folder" + (named != nullptr ? " \"" + std::string(named) + "\" (TMPDIR)" : std::string()) +
            " cannot be used: " + ec.message();
    return {};
  }
  // mkdtemp overwrites the six X characters in place, so this string must be writable and holds
  // the real folder name afterwards.
  std::string pattern = (temp / ("busgame-" + kind + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "cannot create a data directory in \"" + temp.string() + "\": " + std::strerror(errno);
    return {};
  }
  return pattern;
}

std::filesystem::path DefaultDataDir() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return std::filesystem::path(xdg) / "busgame";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local" / "share" / "busgame";
  return std::filesystem::current_path() / "busgame-data";
}

Game::Game(const GameOptions& options)
    : options_(options),
      // The store opens while the rest of the game starts; its first use waits for it.
      store_(options.dataDir / "prefs.db", prefs::PrefStore::InBackground{}),
      catalog_(options.catalog ? options.catalog : std::make_shared<engine::SceneCatalog>()),
      world_(catalog_) {
  RegisterAllTypes();
  // Statics outlive a Game, so a second one built in the same process would otherwise start with
  // the values the first left behind.
  engine::TypeRegistry::ResetStatics();
  prefs::PrefStore::SetCurrent(&store_);
  world_.LoadAssetFolder(options_.assetDir);
  world_.device().Override(options_.device);
  world_.device().SetReachability(options_.offline ? engine::NetworkReachability::NotReachable
                                                   : engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  world_.Seed(options_.seed);

  online::OnlineSettings online = options_.online;
  online.analyticsFile = options_.dataDir / "analytics.jsonl";
  // Later sources win: remoteValuesFile replaces keys from the data directory's file, which
  // replace those already in the options. A missing file is skipped silently, while a read error
  // is logged and start-up goes on.
  for (const std::filesystem::path& file : {options_.dataDir / "remote_config.json", options_.remoteValuesFile}) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) continue;
    std::map<std::string, std::string> values;
    if (std::string error = online::ReadRemoteValues(file, values); !error.empty()) engine::Log::Error(error);
    for (auto& [key, value] : values) online.remoteValues[key] = value;
  }
  services_ = std::make_unique<online::OnlineServices>(world_, online);

  // The ad-unit ids live in configuration, not in the scene.
  try {
    adUnits_ = LoadAdUnits(options_.assetDir, catalog_.get());
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(e.what()) + "; ads are served for no ad unit");
    // Keeps the same three keys, so the field defaults below still find an object for each set of
    // ids.
    adUnits_ = {{"enableTestAds", false}, {"production", nlohmann::json::object()}, {"test", nlohmann::json::object()}};
  }
  world_.AddFieldDefault("AdmobAdsManager", "enableTestAds", adUnits_.value("enableTestAds", false));
  world_.AddFieldDefault("AdmobAdsManager", "AndroidAdmob_ID", adUnits_["production"]);
  world_.AddFieldDefault("AdmobAdsManager", "TestAdmob_ID", adUnits_["test"]);
  adNetwork_ = std::make_unique<ads_sdk::AdNetwork>(world_);

  // The scene is only requested here and is created in the first frame, so the field defaults
  // above are in place and the recorder is attached by then.
  world_.LoadScene(0);
  if (options_.recorder) options_.recorder->Attach(world_);
}

// The world goes first (members are destroyed in reverse order), so its destroy steps may still
// write to the store.
Game::~Game() {
  if (options_.recorder) options_.recorder->Detach(world_);
}

void Game::Frame(double seconds) {
  if (options_.recorder) options_.recorder->Frame(seconds);
  world_.Frame(seconds);
  if (options_.afterFrame) options_.afterFrame(*this);
}

uint64_t Game::FramesFor(double seconds, double frameSeconds) {
  // Written as negated comparisons so that NaN also gives 0 frames.
  if (!(seconds > 0) || !(frameSeconds > 0)) return 0;
  // Part of a frame counts as a whole one: 0.25 s at 0.1 s a frame is 2.5, so 3 frames. The small
  // subtraction keeps a rounding error such as 3.0000000000000004 from adding a fourth.
  double frames = std::ceil(seconds / frameSeconds - 1e-9);
  // Saturates rather than converting a ratio past the range of the count.
  if (!(frames < 18446744073709551616.0)) return UINT64_MAX;
  return static_cast<uint64_t>(frames);
}

void Game::RunFrames(uint64_t frames) {
  for (uint64_t i = 0; i < frames; ++i) Frame();
}

void Game::RunFor(double seconds) { RunFrames(FramesFor(seconds, options_.frameSeconds)); }

}  // namespace app
