#pragma once
// One run of the game process: the store opened, the statics at their start values, the world
// with the asset folder read and the start-up scene requested.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <memory>

#include "ads_sdk/ads_sdk.h"
#include "engine/engine.h"
#include "engine/engine_world.h"
#include "engine/json_reader.h"
#include "engine/scene_catalog.h"
#include "online/online.h"
#include "paths.h"
#include "prefs/pref_store.h"

namespace app {

class Game;
class SessionRecorder;

struct GameOptions {
  std::filesystem::path dataDir;   // the store lives here
  std::filesystem::path assetDir;  // scenes, templates, configuration
  engine::DeviceOverride device;
  bool offline = false;
  double frameSeconds = 1.0 / 60.0;
  uint32_t seed = 20261223u;
  // The online services' settings; the analytics file goes into the data directory, and server
  // values are read from remote_config.json there (when present) and from remoteValuesFile.
  online::OnlineSettings online;
  std::filesystem::path remoteValuesFile;
  // The window mode's part in a run (both empty headless): shows each frame once it has run,
  // and writes the picture on screen as NAME.png for a scenario's `screenshot NAME`,
  // returning an error text or empty.
  std::function<void(Game&)> afterFrame;
  std::function<std::string(Game&, const std::string& name)> screenshot;
  // The scene list and parsed documents, shared by the game processes of one run (a scenario's
  // restarts, benchmark repeats) so that each file is parsed once for all of them; null: the
  // game process makes one of its own.
  std::shared_ptr<engine::SceneCatalog> catalog;
  // Writes the session down as it is played (session_recorder.h); null: nothing is recorded.
  std::shared_ptr<SessionRecorder> recorder;
};

// Device figures as "memory=MB graphics=MB cores=N mhz=N", or the name of a profile of
// assets/config/devices.json ("low", "standard", "high"), into `into`; an error text, or empty.
std::string ParseDevice(const std::filesystem::path& assetDir, const std::string& text, engine::DeviceOverride& into);

// Every component type the game describes (idempotent).
void RegisterAllTypes();

// A fresh data directory busgame-KIND-XXXXXX in the system's temporary folder ($TMPDIR, else
// /tmp); empty, with `error` saying why, when none can be made there (a TMPDIR that does not
// exist, is no folder or is read-only).
std::filesystem::path MakeFreshDataDir(const std::string& kind, std::string& error);

// The default data directory: $XDG_DATA_HOME/busgame, else ~/.local/share/busgame.
std::filesystem::path DefaultDataDir();

class Game {
 public:
  // Process start. Throws std::runtime_error when the asset folder cannot be read.
  explicit Game(const GameOptions& options);
  ~Game();

  // The first frame: the start-up scene is created and started.
  void Boot() { Frame(); }
  void Frame() { Frame(options_.frameSeconds); }
  // One frame of `seconds` (the window mode's real frame time).
  void Frame(double seconds);
  void RunFrames(uint64_t frames);
  // Frames of the configured frame time until `seconds` of unscaled time have passed.
  void RunFor(double seconds);
  static uint64_t FramesFor(double seconds, double frameSeconds);

  engine::EngineWorld& world() { return world_; }
  prefs::PrefStore& store() { return store_; }
  online::OnlineServices& services() { return *services_; }
  ads_sdk::AdNetwork& adNetwork() { return *adNetwork_; }
  const nlohmann::json& adUnits() const { return adUnits_; }
  GameOptions& options() { return options_; }

 private:
  GameOptions options_;
  prefs::PrefStore store_;  // declared before the world: components may write it while they are destroyed
  std::shared_ptr<engine::SceneCatalog> catalog_;
  engine::EngineWorld world_;
  // After the world: stopped before it goes, so no callback reaches a destroyed component.
  std::unique_ptr<online::OnlineServices> services_;
  std::unique_ptr<ads_sdk::AdNetwork> adNetwork_;
  nlohmann::json adUnits_;
};

}  // namespace app
