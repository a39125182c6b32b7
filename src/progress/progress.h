#pragma once
// What other parts of the game may use of the player's progress and selection.
#include "counts.h"
#include "keys.h"
#include "levels.h"
#include "selection.h"
