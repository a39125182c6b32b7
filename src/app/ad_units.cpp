/*
 * Loads the ad-unit id records from the asset folder's JSON and turns a scenario's unit name into
 * the ids it stands for. One table of unit names and record fields serves both halves: loading
 * refuses a record with a field outside it, apart from the app id, and the lookup goes from name
 * to field through it. The loaded JSON is returned to the caller, who passes it back for each
 * lookup.
 */
#include "ad_units.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "engine/json_reader.h"
#include "engine/scene_catalog.h"

namespace app {

namespace {

// The scenario names of the 13 ad units and the record fields that hold their ids.
const std::map<std::string, std::string>& UnitFields() {
  // Built once, on the first call. The field spellings are the JSON's own keys, so they must match
  // it character for character, double underscores and mixed case included.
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
  return kFields;
}

// The app id is a legal field but has no unit name, so it is tested apart from the table. The
// table is keyed by unit, hence the scan over its values.
bool IsRecordField(const std::string& name) {
  if (name == "ADMOB_APP_ID") return true;
  for (const auto& [unit, field] : UnitFields())
    if (field == name) return true;
  return false;
}

// A record of ids: an object of known field names, each a text.
void CheckRecord(const std::string& file, const nlohmann::json& doc, const char* record) {
  // Only unknown or non-text fields are refused. A record that lacks some units passes, and the
  // gap shows later in UnitIds.
  auto it = doc.find(record);
  if (it == doc.end()) throw std::runtime_error(file + ": no \"" + record + "\" record of ad-unit ids");
  if (!it->is_object()) throw std::runtime_error(file + ": \"" + record + "\" must be an object of ad-unit ids");
  for (const auto& [name, id] : it->items()) {
    if (!IsRecordField(name)) throw std::runtime_error(file + ": " + record + "." + name + " is not an ad-unit id field");
    if (!id.is_string()) throw std::runtime_error(file + ": " + record + "." + name + " must be a text");
  }
}

}  // namespace

nlohmann::json LoadAdUnits(const std::filesystem::path& assetDir, engine::SceneCatalog* catalog) {
  std::filesystem::path path = assetDir / "config" / "ad_units.json";
  const std::string file = path.string();
  // With an error code, a path that cannot be examined counts as no file instead of throwing a
  // filesystem_error.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw std::runtime_error(file + ": cannot open the ad-unit ids");
  std::string error;
  std::shared_ptr<const nlohmann::json> read;
  // Either source leaves `read` null on failure, and the text thrown is then whatever the reader
  // put in `error`.
  if (catalog != nullptr) {
    read = catalog->Document(path, error);
  } else if (auto own = std::make_shared<nlohmann::json>(); engine::ReadJsonFile(path, *own, error)) {
    read = std::move(own);
  }
  if (read == nullptr) throw std::runtime_error(error);
  const nlohmann::json& doc = *read;
  if (!doc.is_object()) throw std::runtime_error(file + ": expected {\"enableTestAds\", \"production\", \"test\"}");
  // The flag may be absent; only a present one of the wrong type is refused.
  if (auto it = doc.find("enableTestAds"); it != doc.end() && !it->is_boolean())
    throw std::runtime_error(file + ": enableTestAds must be true or false, not " + it->dump());
  CheckRecord(file, doc, "production");
  CheckRecord(file, doc, "test");
  // Returns a copy, so the caller may change it without touching a document shared through the
  // catalog.
  return doc;
}

std::vector<std::string> UnitIds(const nlohmann::json& adUnits, const std::string& unit, std::string& error) {
  std::vector<std::string> ids;
  auto field = UnitFields().find(unit);
  // Production ids come before test ids. "appOpen" gives two ids when both records have the field,
  // and one when only one does.
  for (const char* record : {"production", "test"}) {
    auto r = adUnits.find(record);
    if (r == adUnits.end() || !r->is_object()) continue;
    if (field != UnitFields().end()) {
      if (auto id = r->find(field->second); id != r->end() && id->is_string()) ids.push_back(id->get<std::string>());
    } else {
      // A name outside the table is taken as an id and looked for among the values; it is added
      // once for each field that holds it.
      for (const auto& [name, id] : r->items())
        if (id == unit) ids.push_back(unit);
    }
  }
  if (ids.empty()) error = "unknown ad unit \"" + unit + "\" (interstitial.High, rewarded.Medium, smallBanner.Low, mediumBanner.High, appOpen, ...)";
  return ids;
}

}  // namespace app
