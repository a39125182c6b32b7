/*
 * Keeps the driving settings of the process and hands out the handling tunes. Presets are read on
 * demand: a lookup goes through Loaded(), which reads the current asset folder's file when that
 * folder differs from the last one used. The setters raise a version counter that others can poll,
 * and a change of preset also makes the live vehicles refresh their tune.
 */
#include "vehicle_settings.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/engine_world.h"
#include "engine/json_reader.h"
#include "vehicle.h"

const engine::EnumInfo& engine::EnumTraits<vehicle::VehicleControlType>::Info() {
  static const EnumInfo info{"VehicleControlType", {{"SteeringWheel", 0}, {"Buttons", 1}}};
  return info;
}

namespace vehicle {

int VehicleSettings::preset = 0;
bool VehicleSettings::presetOverride = false;
VehicleControlType VehicleSettings::controlType = VehicleControlType::SteeringWheel;
bool VehicleSettings::automaticGear = true;

namespace {

// Starts above the 0 that VehicleControls::seenVersion_ starts at, so a first comparison finds a
// difference.
uint64_t gVersion = 1;

struct Presets {
  std::filesystem::path folder;  // the asset folder they belong to; empty: none yet
  std::vector<VehicleTune> tunes{VehicleTune{}};
};

Presets& ThePresets() {
  static Presets presets;
  return presets;
}

// Resets the list first and collects into a separate one, so a failure at any preset leaves
// exactly one built-in tune and not a half-read list. This also keeps the list non-empty, which
// Preset() relies on.
void Read(Presets& into, const std::string& file) {
  into.tunes = {VehicleTune{}};
  std::ifstream in(file);
  if (!in) {
    engine::Log::Error(file + ": cannot open the vehicle settings; every preset is the built-in tune");
    return;
  }
  // With exceptions off, a syntax error gives a discarded value, which the check below turns into
  // an error line.
  engine::Json doc = engine::Json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("presets") || !doc["presets"].is_array() ||
      doc["presets"].empty()) {
    engine::Log::Error(file + ": expected {\"presets\": [tune, ...]}; every preset is the built-in tune");
    return;
  }
  std::vector<VehicleTune> tunes;
  for (size_t i = 0; i < doc["presets"].size(); ++i) {
    try {
      tunes.push_back(TuneFromJson(doc["presets"][i], VehicleTune{}));
    } catch (const std::exception& e) {
      engine::Log::Error(file + ": preset " + std::to_string(i) + ": " + e.what() + "; every preset is the built-in tune");
      return;
    }
  }
  into.tunes = std::move(tunes);
}

const Presets& Loaded() {
  // Read once per asset folder (a process has one; tests may switch between folders).
  Presets& p = ThePresets();
  engine::EngineWorld* world = engine::EngineWorld::CurrentOrNull();
  if (world == nullptr || world->assetFolder().empty()) return p;  // the last ones read, or the built-in tune
  if (p.folder != world->assetFolder()) {
    // Set before the read, so a missing or broken file is reported once and not again at each
    // lookup.
    p.folder = world->assetFolder();
    Read(p, (p.folder / "config" / "vehicle.json").string());
  }
  return p;
}

void Changed() {
  ++gVersion;
  engine::EngineWorld* world = engine::EngineWorld::CurrentOrNull();
  if (world == nullptr) return;
  std::vector<engine::Component*> vehicles = world->FindComponents(engine::TypeOf<Vehicle>(), true);
  for (engine::Component* c : vehicles) static_cast<Vehicle*>(c)->RefreshTune();
}

}  // namespace

void VehicleSettings::SelectPreset(int n) {
  if (n < 0 || n >= PresetCount()) {
    engine::Log::Error("Vehicle preset " + std::to_string(n) + " does not exist (presets 0 to " +
                       std::to_string(PresetCount() - 1) + "); the handling stays as it is");
    return;
  }
  preset = n;
  presetOverride = true;
  Changed();
}

void VehicleSettings::SetControlType(VehicleControlType type) {
  controlType = type;
  ++gVersion;
}

void VehicleSettings::SetAutomaticGear(bool on) {
  automaticGear = on;
  ++gVersion;
}

int VehicleSettings::PresetCount() { return static_cast<int>(Loaded().tunes.size()); }

const VehicleTune& VehicleSettings::Preset(int n) {
  const auto& tunes = Loaded().tunes;
  // Needs at least one tune, or the upper bound would be -1. With 3 tunes, n = 5 gives the tune at
  // index 2 and n = -1 the one at 0.
  return tunes[static_cast<size_t>(std::clamp(n, 0, static_cast<int>(tunes.size()) - 1))];
}

const VehicleTune& VehicleSettings::TuneFor(int own) { return Preset(presetOverride ? preset : own); }

uint64_t VehicleSettings::version() { return gVersion; }

void VehicleSettings::LoadPresets(const std::string& file) {
  Presets& p = ThePresets();
  engine::EngineWorld* world = engine::EngineWorld::CurrentOrNull();
  // Marks the current folder as already read; otherwise the next Loaded() would replace these
  // presets with the folder's own.
  p.folder = world != nullptr ? world->assetFolder() : std::filesystem::path();
  Read(p, file);
  Changed();
}

}  // namespace vehicle
