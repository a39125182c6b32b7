#pragma once
// The ad-unit id records of assets/config/ad_units.json, and the names scenarios give units.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

// {"enableTestAds": bool, "production": {...}, "test": {...}}; throws std::runtime_error
// naming the file when it cannot be read.
nlohmann::json LoadAdUnits(const std::filesystem::path& assetDir);

// The ad-unit ids of both records that a scenario UNIT stands for: "interstitial.High",
// "rewarded.Medium", "smallBanner.Low", "mediumBanner.High", "appOpen", or an id itself.
// Empty, with `error` set, for an unknown name.
std::vector<std::string> UnitIds(const nlohmann::json& adUnits, const std::string& unit, std::string& error);

}  // namespace app
