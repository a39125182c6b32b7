// Scene and template documents: the input is loaded as the one scene of a fresh world's build
// (the game's own scene load, settings included) and then created again as a template under it,
// with every game type registered, and played for a few frames so that the created components
// meet the values the document gave them.
#include "engine/engine.h"
#include "fuzz_support.h"
#include "prefs/pref_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (app::RegisterAllTypes(), true);
  (void)registered;
  std::filesystem::path scene = fuzz::Scratch() / "scene.json";
  fuzz::WriteFile(scene, fuzz::AsText(data, size));
  fuzz::WriteFile(fuzz::AssetCopy() / "resources" / "fuzz_template.json", fuzz::AsText(data, size));
  {
    prefs::PrefStore store("");
    prefs::PrefStore::SetCurrent(&store);
    engine::TypeRegistry::ResetStatics();
    engine::World world;  // a scene catalog of its own: nothing parsed is kept past this input
    world.LoadAssetFolder(fuzz::AssetCopy());
    world.SetBuildScenes({scene});
    world.LoadScene(0);
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60.0);
    world.Instantiate("fuzz_template");
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60.0);
  }
  fuzz::EndInput();
  return 0;
}
