#pragma once
// The ad interface, the ad manager and the ad placements.
#include "admob_ads_manager.h"
#include "animated_loading.h"
#include "banner_placements.h"
#include "mediation_handler.h"

namespace ads {
void RegisterTypes();
}
