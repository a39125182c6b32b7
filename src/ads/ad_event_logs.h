#pragma once
// The events every ad object only notes in the log: paid, impression recorded, clicked.
// `name` is how the lines call it ("Interstitial ad", "Banner view", ...).
#include <string>

#include "ads_sdk/ads_sdk.h"
#include "mediation_handler.h"

template <class Ad>
void LogPlainAdEvents(Ad& ad, const std::string& name) {
  ad.OnAdPaid += [name](ads_sdk::AdValue v) {
    Logging::Log(name + " paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
  };
  ad.OnAdImpressionRecorded += [name] { Logging::Log(name + " recorded an impression."); };
  ad.OnAdClicked += [name] { Logging::Log(name + " was clicked."); };
}
