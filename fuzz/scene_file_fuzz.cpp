// Scene and template documents: the input is loaded as the scene of a fresh world (the game's
// own scene load, settings included) and then created again as a template under it, with every
// game type registered and the shipped asset catalog, and played for a few frames so that the
// created components meet the values the document gave them. Nothing is read from disk per input.
#include "engine/engine.h"
#include "fuzz_support.h"
#include "prefs/pref_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (app::RegisterAllTypes(), true);
  (void)registered;
  std::string_view text = fuzz::AsText(data, size);
  {
    prefs::PrefStore store("");
    prefs::PrefStore::SetCurrent(&store);
    engine::TypeRegistry::ResetStatics();
    engine::EngineWorld world;
    world.LoadAssetFolder(fuzz::ShippedAssets());
    world.LoadSceneFromText(text, "fuzz.json");
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60.0);
    world.InstantiateFromText(text, "fuzz_template.json");
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60.0);
  }
  fuzz::EndInput();
  return 0;
}
