// The ad-unit id records (config/ad_units.json), read by a game that starts its ads and plays
// into the menu scene, and by the scenario runner's names for ad units.
#include "app/ad_units.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile(fuzz::AssetCopy() / "config" / "ad_units.json", fuzz::AsText(data, size));
  try {
    nlohmann::json units = app::LoadAdUnits(fuzz::AssetCopy());
    std::string error;
    for (const char* unit : {"interstitial.High", "rewarded.Low", "mediumBanner.Medium", "appOpen", "busgame/app-open-7341"})
      app::UnitIds(units, unit, error);
  } catch (const std::runtime_error&) {
    // The documented refusal, naming the file.
  }
  fuzz::PlayFreshGame({}, 5);
  fuzz::EndInput();
  return 0;
}
