// Scenario files: the parser, then each command's effect on the machine settings, as the runner
// applies them before a game process starts.
#include "app/scenario_session.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::Script script = app::ParseScript("fuzz.scenario", std::string(fuzz::AsText(data, size)));
  app::SessionConfig config;
  config.game.assetDir = fuzz::ShippedAssets();
  bool running = false;
  for (const app::Command& c : script.commands) {
    app::ApplyToConfig(c, config, running);
    if (c.name == "start" || c.name == "restart") running = true;
    if (c.name == "crash") running = false;
  }
  fuzz::EndInput();
  return 0;
}
