#pragma once
// What the game's play path may use of the window mode.
#include "game_window.h"
