// Device figures: the first line is what --device or the scenario's device command is given,
// the rest is config/devices.json; a game then starts on the figures read, rating the device.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  size_t newline = text.find('\n');
  std::string figures(text.substr(0, newline));
  fuzz::WriteFile(fuzz::AssetCopy() / "config" / "devices.json",
                  newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1));
  app::GameOptions options;
  if (app::ParseDevice(fuzz::AssetCopy(), figures, options.device).empty()) fuzz::PlayFreshGame(options, 1);
  fuzz::EndInput();
  return 0;
}
