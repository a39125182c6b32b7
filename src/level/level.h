#pragma once
// Level play: what other parts of the game may use of the gameplay scene's components.
#include "checkpoint_container.h"
#include "collision_detection.h"
#include "cutscene_parking_mode.h"
#include "cutscene_start_stunt_mode.h"
#include "mode_handler.h"
#include "objectoff_timer.h"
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
}  // namespace level
