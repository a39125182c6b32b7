#pragma once
// Remote switches, game analytics and the online services' start-up.
#include "admob_ga_helper.h"
#include "custom_analytics.h"
#include "firebase_cloud_messaging.h"
#include "firebase_init.h"
#include "firebase_remote_config_ads.h"

namespace services {
void RegisterTypes();
}
