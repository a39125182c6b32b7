/*
 * Start publishes the handler through `instanced`, sets the vehicle package up and loads the
 * environment and the level; from then on Hits_calculations counts hits until the limit fails the
 * attempt. The limit is looked up from the selected level at each call rather than stored.
 */
#include "parking_mode_handler.h"

#include "collision_detection.h"
#include "level_template.h"
#include "progress/progress.h"
#include "shown.h"

void ParkingMode_Handler::Start() {
  instanced = Self<ParkingMode_Handler>();
  vehicle::VehicleSettings::SelectPreset(kHandlingPreset);
  vehicle::VehicleSettings::SetAutomaticGear(false);
  if (engine::GameObject* env = world().Instantiate("ParkingLevels_Env", MainEnv_Container.Get())) {
    env->transform().SetLocalPosition({0, 0, 0});
    env->transform().SetLocalRotation({});
  }
  const int index = level::LevelIndex();
  // Indices count from 0 and template names from 1, so index 0 loads the template ending in
  // "level1".
  engine::GameObject* lvl = level::LoadLevelTemplate(world(), Mode1LevelsPath + "level" + std::to_string(index + 1));
  Active_Level = lvl ? lvl->handle() : engine::Handle<engine::GameObject>();
  if (lvl != nullptr)
    engine::Log::Info("Parking level " + std::to_string(index + 1) + " of 10: park in the spot; " +
                      std::to_string(HitLimit()) + " hits fail the attempt");
  vehicle::VehicleSettings::SetControlType(vehicle::VehicleControlType::SteeringWheel);
  level::SetText(Total_Hits, std::to_string(current_hits) + " / " + std::to_string(HitLimit()));
}

int ParkingMode_Handler::HitLimit() const {
  int entry = level::ClampedIndex(level::LevelIndex(), No_of_hits.size(), "ParkingMode_Handler.No_of_hits");
  // An empty list gives 0, which Hits_calculations takes as no limit at all.
  return entry < 0 ? 0 : No_of_hits[static_cast<size_t>(entry)];
}

void ParkingMode_Handler::Hits_calculations() {
  ++current_hits;
  const int limit = HitLimit();
  engine::Log::Info("Hit " + std::to_string(current_hits) + " of " + std::to_string(limit));
  level::SetText(Total_Hits, std::to_string(current_hits) + "/" + std::to_string(limit));
  // Equality makes the failure happen once: with a limit of 3 the third hit fails the attempt, and
  // a fourth is only counted and shown.
  if (limit > 0 && current_hits == limit) collision_detection::FailAttempt();
}
