// The asset catalog (sprites, textures, audio clips, materials).
#include "engine/assets.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::path file = fuzz::Scratch() / "catalog.json";
  fuzz::WriteFile(file, fuzz::AsText(data, size));
  try {
    engine::Assets assets;
    assets.LoadCatalog(file);
  } catch (const std::runtime_error&) {
    // The documented refusal, naming the file and the entry.
  }
  fuzz::EndInput();
  return 0;
}
