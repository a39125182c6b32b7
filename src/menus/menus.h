/*
 * Gathers the component headers, so that RegisterTypes has the full type of everything it
 * registers.
 */
#pragma once
// The start-up and menu scenes' components.
#include "bus_selection.h"
#include "dontdestroy.h"
#include "gpu_level_checker.h"
#include "level_selection.h"
#include "main_menu_handler.h"
#include "mode_selection.h"
#include "rewaded_achievements.h"
#include "showroom_effects.h"
#include "splash_screen.h"

namespace menus {
void RegisterTypes();
}
