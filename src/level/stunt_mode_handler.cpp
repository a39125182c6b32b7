/*
 * Prepares a stunt attempt in two steps. Start sets the package, the camera and the level, and the
 * delayed wait_vehcile then starts and tunes the bus, which may not exist while Start runs. The
 * HUD must have registered its instance before Start, since the camera is reached through it.
 */
#include "stunt_mode_handler.h"

#include "level_template.h"
#include "shown.h"
#include "ui_handler.h"
#include "vehicle/vehicle.h"
#include "vehicle_controller.h"

void StuntMode_Handler::Start() {
  instance = Self<StuntMode_Handler>();
  vehicle::VehicleSettings::SelectPreset(kHandlingPreset);
  vehicle::VehicleSettings::SetControlType(vehicle::VehicleControlType::Buttons);
  // Even with a delay of 0 the call does not run inside Start, which leaves time for the bus to be
  // created.
  Invoke("wait_vehcile", 0);
  ENGINE_EXPECT(UI_Handler::instance, "the HUD registers before the stunt set-up: give UI_Handler an earlier execution order");
  if (UI_Handler::instance && UI_Handler::instance->vektacam_scr) UI_Handler::instance->vektacam_scr->SetOcclusion(true);
  const int index = level::LevelIndex();
  engine::GameObject* lvl = level::LoadLevelTemplate(world(), Mode2LevelsPath + "Level" + std::to_string(index + 1));
  // A missing template leaves this handle empty; LoadLevelTemplate has by then asked for the menu
  // scene, and the rest of Start still runs.
  Active_Level = lvl ? lvl->handle() : engine::Handle<engine::GameObject>();
  if (lvl != nullptr) engine::Log::Info("Stunt level " + std::to_string(index + 1) + " of 10: reach the finish line");
  level::SetShown(resetbutton, true);
}

void StuntMode_Handler::wait_vehcile() {
  // Null when the controller, its bus or the Vehicle component is absent; the automatic gear and
  // the hidden gear buttons below are applied all the same.
  vehicle::Vehicle* bus = vehicle_Controller::instance && vehicle_Controller::instance->CurrentBus
                              ? vehicle_Controller::instance->CurrentBus->GetComponent<vehicle::Vehicle>()
                              : nullptr;
  if (bus != nullptr) {
    bus->StartEngine();
    bus->topSpeed = kTopSpeed;
    bus->maxEngineTorque = kMaxEngineTorque;
  }
  vehicle::VehicleSettings::SetAutomaticGear(true);
  if (bus != nullptr) {
    // A change of the package settings re-tunes live vehicles from their preset, which would
    // undo the stunt speed and torque: take the new settings now and set them again.
    bus->RefreshTune();
    bus->topSpeed = kTopSpeed;
    bus->maxEngineTorque = kMaxEngineTorque;
  }
  if (UI_Handler::instance) level::SetShown(UI_Handler::instance->GearButtons, false);
}
