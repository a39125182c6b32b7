#pragma once
// Level play: what other parts of the game may use of the gameplay scene's components.
#include "checkpoint_container.h"
#include "collision_detection.h"
#include "cutscene_parking_mode.h"
#include "cutscene_start_stunt_mode.h"
#include "level_flight.h"
#include "mode_handler.h"
#include "objectoff_timer.h"
#include "parking_bay.h"
#include "parking_mode_handler.h"
#include "play_animations.h"
#include "rotatewith_cam.h"
#include "stunt_mode_handler.h"
#include "stuntlevel_trigger.h"
#include "ui_handler.h"
#include "vehicle_controller.h"
#include "weath_selecter.h"
#include "weather_references.h"

namespace level {
// Describes the level components (idempotent).
void RegisterTypes();

// The inactive "Route" child of the level template being played (its children are the waypoints
// of a good drive, in order), or null when no level is being played.
engine::GameObject* PlayedRoute();
// Whether the attempt being played has ended: a finish entered (its win routine runs), the win
// or fail panel shown, or the bus removed. False when no level is being played.
bool AttemptEnded();
}  // namespace level
