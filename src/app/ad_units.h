#pragma once
// The ad-unit id records of assets/config/ad_units.json, and the names scenarios give units.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class SceneCatalog;
}

namespace app {

// {"enableTestAds": bool, "production": {...}, "test": {...}}, each record an object of the
// AdmobId field names with text values. Throws std::runtime_error naming the file and the field
// when the file is missing, unreadable or not of that form; the game then starts without ads.
// Read through `catalog` when given, so that the game processes sharing it read the file once.
nlohmann::json LoadAdUnits(const std::filesystem::path& assetDir, engine::SceneCatalog* catalog = nullptr);

// The ad-unit ids of both records that a scenario UNIT stands for: "interstitial.High",
// "rewarded.Medium", "smallBanner.Low", "mediumBanner.High", "appOpen", or an id itself.
// Empty, with `error` set, for an unknown name.
std::vector<std::string> UnitIds(const nlohmann::json& adUnits, const std::string& unit, std::string& error);

}  // namespace app
