/*
 * Registers the vehicle components with the engine by name and adds one static reset that clears
 * the active player vehicle and the click sound.
 */
#include "vehicle.h"

#include "engine/type_registry.h"

namespace vehicle {

void ResetActivePlayerVehicle();
void ResetClickSound();

void RegisterTypes() {
  engine::Register<VehicleWheel>("VehicleWheel");
  engine::Register<Vehicle>("Vehicle");
  engine::Register<VehicleSettings>("VehicleSettings");
  engine::Register<VehicleCamera>("VehicleCamera");
  engine::Register<VehicleButton>("VehicleButton");
  engine::Register<SteeringWheel>("SteeringWheel");
  engine::Register<VehicleControls>("VehicleControls");
  engine::Register<VehicleReadout>("VehicleReadout");
  // Kept across calls: calling RegisterTypes again repeats the registrations above but does not
  // add a second reset.
  static bool resetsAdded = false;
  if (!resetsAdded) {
    // A new process has no player vehicle and no click sound yet.
    engine::TypeRegistry::AddStaticReset([] {
      ResetActivePlayerVehicle();
      ResetClickSound();
    });
    resetsAdded = true;
  }
}

}  // namespace vehicle
