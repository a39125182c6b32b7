// The build settings (config/build.json: the scene list and the quality table), read by a game
// that starts and plays into the menu scene.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile(fuzz::AssetCopy() / "config" / "build.json", fuzz::AsText(data, size));
  fuzz::PlayFreshGame({}, 4);
  fuzz::EndInput();
  return 0;
}
