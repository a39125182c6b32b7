#pragma once
// What game code may use of the ads SDK stand-in.
#include "ad_network.h"
#include "ad_types.h"
#include "banner_view.h"
#include "full_screen_ad.h"
#include "screen_layout.h"
