/*
 * Starts the active level's flight on the cutscene object; when the clip ends, sets the main
 * camera's far plane, offers the engine button and destroys the cutscene's root, each only where
 * its handle is set.
 */
#include "cutscene_parking_mode.h"

#include "level_flight.h"
#include "parking_mode_handler.h"
#include "shown.h"
#include "ui_handler.h"

void Cutscene_ParkingMode::Start() {
  if (ParkingMode_Handler* parking = ParkingMode_Handler::instanced.Get())
    level::FlyLevelFlight(gameObject(), parking->Active_Level.Get());
}

void Cutscene_ParkingMode::EndMovement() {
  engine::Log::Info("The cutscene ends: start the engine");
  if (UI_Handler* hud = UI_Handler::instance.Get()) {
    if (hud->MainCamera) hud->MainCamera->farClipPlane = kFarClip;
    level::SetShown(hud->StartEngine_button, true);
  }
  if (MainParent) world().Destroy(MainParent.Get());
}
