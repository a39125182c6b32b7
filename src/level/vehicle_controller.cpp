/*
 * Creates the bus chosen in the menus, places it, and later rights it when asked. Start publishes
 * the instance, clamps the stored bus and level indices to the configured lists, and keeps the new
 * object in CurrentBus, which resetBus depends on. With no usable marker the bus stays where its
 * template put it.
 */
#include "vehicle_controller.h"

#include "level_template.h"
#include "progress/progress.h"

void vehicle_Controller::Start() {
  instance = Self<vehicle_Controller>();
  int bus = level::ClampedIndex(progress::Selection::currentSelected_Bus, Busses_Playable.size(), "vehicle_Controller.Busses_Playable");
  if (bus < 0) {
    engine::Log::Error("vehicle_Controller: no bus template is configured");
    return;
  }
  engine::GameObject* spawned = world().Instantiate(Busses_Playable[static_cast<size_t>(bus)]);
  if (spawned == nullptr) return;
  CurrentBus = spawned->handle();
  // Switched off while it is moved, so the bus becomes active again only at its final position and
  // rotation.
  spawned->SetActive(false);
  const int mode = progress::Selection::currentMode;
  const auto* markers = mode == progress::kParkingMode ? &PlayerPositions_ParkingMode
                        : mode == progress::kStuntMode ? &PlayerPositions_stuntMode
                                                       : nullptr;
  if (markers != nullptr) {
    const char* list = mode == progress::kParkingMode ? "vehicle_Controller.PlayerPositions_ParkingMode"
                                                      : "vehicle_Controller.PlayerPositions_stuntMode";
    int entry = level::ClampedIndex(level::LevelIndex(), markers->size(), list);
    if (entry >= 0) {
      if (engine::GameObject* marker = (*markers)[static_cast<size_t>(entry)].Get()) {
        spawned->transform().SetPosition(marker->transform().position());
        spawned->transform().SetRotation(marker->transform().rotation());
      }
    }
  }
  spawned->SetActive(true);
  SetGlassOutside();
}

void vehicle_Controller::SetGlassOutside() {
  if (glassMaterial) glassMaterial->color = {0, 0, 0, kGlassAlpha};
}

void vehicle_Controller::resetBus() {
  engine::GameObject* bus = CurrentBus.Get();
  if (bus == nullptr) return;
  engine::Transform& t = bus->transform();
  // Only the heading survives: angles (170, 40, 10) at height 1 become (0, 40, 0) at height 4,
  // which leaves room to drop onto the wheels.
  t.SetEulerAngles({0, t.eulerAngles().y, 0});
  engine::Vec3 p = t.position();
  t.SetPosition({p.x, p.y + kResetLift, p.z});
}
