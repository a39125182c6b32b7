/*
 * Gives the engine the names and values of the three ad enumerations, and reads and writes the
 * ad-unit id record as JSON. Both directions walk one table of field names and member pointers, so
 * they agree on the spelling of each key. Reading fills a fresh record and replaces the caller's
 * only when every key has passed, so an error leaves the old ids in place.
 */
#include "mediation_handler.h"

#include "engine/json_reader.h"

const engine::EnumInfo& engine::EnumTraits<AdType>::Info() {
  static const EnumInfo info{"AdType", {{"NoAd", 0}, {"Ad", 1}}};
  return info;
}
const engine::EnumInfo& engine::EnumTraits<AdLoadingStatus>::Info() {
  static const EnumInfo info{"AdLoadingStatus", {{"NotLoaded", 0}, {"Loading", 1}, {"Loaded", 2}, {"NoInventory", 3}}};
  return info;
}
const engine::EnumInfo& engine::EnumTraits<BannerPosition>::Info() {
  static const EnumInfo info{"BannerPosition",
                             {{"Top", 0}, {"Bottom", 1}, {"TopLeft", 2}, {"TopRight", 3}, {"BottomLeft", 4}, {"BottomRight", 5}, {"Center", 6}}};
  return info;
}

namespace {
using Member = std::string AdmobId::*;
// A field added to AdmobId needs a row here too: without one, Read refuses its name as unknown and
// Write leaves it out.
const std::pair<const char*, Member> kIds[] = {
    {"ADMOB_APP_ID", &AdmobId::ADMOB_APP_ID},
    {"ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM", &AdmobId::ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM},
    {"ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM", &AdmobId::ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM},
    {"ADMOB_INTERTITIAL_AD_ID_LOW_ECPM", &AdmobId::ADMOB_INTERTITIAL_AD_ID_LOW_ECPM},
    {"ADMOB_BANNER_AD_ID_HIGH__ECPM", &AdmobId::ADMOB_BANNER_AD_ID_HIGH__ECPM},
    {"ADMOB_BANNER_AD_ID_MEDIUM__ECPM", &AdmobId::ADMOB_BANNER_AD_ID_MEDIUM__ECPM},
    {"ADMOB_BANNER_AD_ID_LOW__ECPM", &AdmobId::ADMOB_BANNER_AD_ID_LOW__ECPM},
    {"ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM", &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM},
    {"ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM", &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM},
    {"ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM", &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM},
    {"ADMOB_REWARDED_AD_ID_High_ECPM", &AdmobId::ADMOB_REWARDED_AD_ID_High_ECPM},
    {"ADMOB_REWARDED_AD_ID_Medium_ECPM", &AdmobId::ADMOB_REWARDED_AD_ID_Medium_ECPM},
    {"ADMOB_REWARDED_AD_ID_Low_ECPM", &AdmobId::ADMOB_REWARDED_AD_ID_Low_ECPM},
    {"ADMOB_APPOPEN_AD_ID", &AdmobId::ADMOB_APPOPEN_AD_ID},
};
}  // namespace

void engine::FieldTraits<AdmobId>::Read(AdmobId& slot, const Json& v, const RefContext&) {
  if (!v.is_object()) throw FieldError("expected a record of the 14 ad-unit ids");
  // Starts from an empty record, not from slot, so ids left out of the JSON do not keep their
  // former values.
  AdmobId record;
  for (const auto& [key, value] : v.items()) {
    bool known = false;
    for (const auto& [name, member] : kIds) {
      // The comparison is exact, case included: "ADMOB_REWARDED_AD_ID_HIGH_ECPM" matches no row,
      // since the table spells that tier "High", and so it ends in the error below.
      if (key != name) continue;
      if (!value.is_string()) throw FieldError(key + " must be a text");
      record.*member = value.get<std::string>();
      known = true;
    }
    if (!known) throw FieldError("unknown ad-unit id \"" + key + "\"");
  }
  slot = record;
}

void engine::FieldTraits<AdmobId>::Write(const AdmobId& slot, Json& out) {
  out = Json::object();
  for (const auto& [name, member] : kIds) out[name] = slot.*member;
}
