#pragma once
// The package settings: one set per process, shared by every vehicle and every scene. They keep
// the last value set until something sets them again (a scene load changes nothing); a new
// process starts from the defaults (preset 0, override off, steering wheel, automatic gear on).
//
// The handling presets come from the asset folder's config/vehicle.json:
//   {"presets": [{"name": "city", "topSpeed": 90, ...}, ...]}
// each a full tune (vehicle_tune.h; absent keys take the built-in tune's value). Preset 4 is the
// stunt handling, 5 the parking handling. A missing or malformed file is an error line, and the
// built-in tune serves as every preset.
//
// The component can be placed in a scene so that buttons and scenario calls reach the settings
// by name; all of its state is the package-wide state.
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "vehicle_tune.h"

namespace vehicle {

enum class VehicleControlType { SteeringWheel, Buttons };

class VehicleSettings : public engine::Component {
 public:
  // --- package-wide state (process statics)
  static int preset;                   // the selected preset
  static bool presetOverride;          // on: every vehicle drives with `preset`
  static VehicleControlType controlType;
  static bool automaticGear;

  // Selects preset n with the override on and re-tunes every live vehicle. An out-of-range n is
  // an error line and changes nothing.
  static void SelectPreset(int n);
  static void SetControlType(VehicleControlType type);
  static void SetAutomaticGear(bool on);

  static int PresetCount();
  // Preset n, clamped into the list (the list is never empty).
  static const VehicleTune& Preset(int n);
  // The tune for a vehicle whose own preset is `own`.
  static const VehicleTune& TuneFor(int own);
  // Bumped by every change above, so that vehicles and controls can follow.
  static uint64_t version();
  // The presets read from `file` instead of the asset folder's (tests, tools), until another
  // asset folder is used; an error line and the built-in tune on failure.
  static void LoadPresets(const std::string& file);

  // Operations for scenes and scenario calls.
  void SelectPresetOp(int n) { SelectPreset(n); }
  void UseSteeringWheel() { SetControlType(VehicleControlType::SteeringWheel); }
  void UseButtons() { SetControlType(VehicleControlType::Buttons); }
  void AutomaticGearOn() { SetAutomaticGear(true); }
  void AutomaticGearOff() { SetAutomaticGear(false); }

  template <class B>
  static void Describe(B& t) {
    t.Static("preset", &VehicleSettings::preset);
    t.Static("presetOverride", &VehicleSettings::presetOverride);
    t.Static("controlType", &VehicleSettings::controlType);
    t.Static("automaticGear", &VehicleSettings::automaticGear);
    t.Operation("SelectPreset", &VehicleSettings::SelectPresetOp);
    t.Operation("UseSteeringWheel", &VehicleSettings::UseSteeringWheel);
    t.Operation("UseButtons", &VehicleSettings::UseButtons);
    t.Operation("AutomaticGearOn", &VehicleSettings::AutomaticGearOn);
    t.Operation("AutomaticGearOff", &VehicleSettings::AutomaticGearOff);
  }
};

}  // namespace vehicle

template <>
struct engine::EnumTraits<vehicle::VehicleControlType> {
  static const EnumInfo& Info();
};
