#include "ad_units.h"

#include <fstream>
#include <map>
#include <stdexcept>

namespace app {

nlohmann::json LoadAdUnits(const std::filesystem::path& assetDir) {
  std::filesystem::path file = assetDir / "config" / "ad_units.json";
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot open the ad-unit ids");
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("production") || !doc.contains("test"))
    throw std::runtime_error(file.string() + ": expected {\"enableTestAds\", \"production\", \"test\"}");
  return doc;
}

std::vector<std::string> UnitIds(const nlohmann::json& adUnits, const std::string& unit, std::string& error) {
  static const std::map<std::string, std::string> kFields{
      {"interstitial.High", "ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM"},
      {"interstitial.Medium", "ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM"},
      {"interstitial.Low", "ADMOB_INTERTITIAL_AD_ID_LOW_ECPM"},
      {"smallBanner.High", "ADMOB_BANNER_AD_ID_HIGH__ECPM"},
      {"smallBanner.Medium", "ADMOB_BANNER_AD_ID_MEDIUM__ECPM"},
      {"smallBanner.Low", "ADMOB_BANNER_AD_ID_LOW__ECPM"},
      {"mediumBanner.High", "ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM"},
      {"mediumBanner.Medium", "ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM"},
      {"mediumBanner.Low", "ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM"},
      {"rewarded.High", "ADMOB_REWARDED_AD_ID_High_ECPM"},
      {"rewarded.Medium", "ADMOB_REWARDED_AD_ID_Medium_ECPM"},
      {"rewarded.Low", "ADMOB_REWARDED_AD_ID_Low_ECPM"},
      {"appOpen", "ADMOB_APPOPEN_AD_ID"},
  };
  std::vector<std::string> ids;
  auto field = kFields.find(unit);
  for (const char* record : {"production", "test"}) {
    const nlohmann::json& r = adUnits[record];
    if (field != kFields.end()) {
      if (r.contains(field->second)) ids.push_back(r[field->second].get<std::string>());
    } else {
      for (const auto& [name, id] : r.items())
        if (id == unit) ids.push_back(unit);
    }
  }
  if (ids.empty()) error = "unknown ad unit \"" + unit + "\" (interstitial.High, rewarded.Medium, smallBanner.Low, mediumBanner.High, appOpen, ...)";
  return ids;
}

}  // namespace app
