// Scene and template documents: loaded into a fresh world with every game type registered, then
// played for a few frames, so that the created components meet the values the file gave them.
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "fuzz_support.h"
#include "prefs/pref_store.h"

namespace {

const engine::Assets& Catalog() {
  static const engine::Assets assets = [] {
    engine::Assets a;
    a.LoadCatalog(fuzz::ShippedAssets() / "resources" / "catalog.json");
    return a;
  }();
  return assets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (app::RegisterAllTypes(), true);
  (void)registered;
  nlohmann::json doc = nlohmann::json::parse(fuzz::AsText(data, size), nullptr, false);
  if (doc.is_discarded()) return 0;
  {
    prefs::PrefStore store("");
    prefs::PrefStore::SetCurrent(&store);
    engine::TypeRegistry::ResetStatics();
    engine::World world;
    world.assets() = Catalog();
    try {
      world.Spawn(doc, "fuzz.json", nullptr, 0);
    } catch (const std::runtime_error&) {
      // The documented refusal: the file does not load and nothing of it stays.
    }
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60.0);
  }
  fuzz::EndInput();
  return 0;
}
