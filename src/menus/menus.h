#pragma once
// The start-up and menu scenes' components.
#include "dontdestroy.h"
#include "gpu_level_checker.h"
#include "splash_screen.h"

namespace menus {
void RegisterTypes();
}
