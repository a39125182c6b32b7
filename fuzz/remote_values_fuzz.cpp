// The remote-configuration server's values (remote_config.json in the data folder, or
// --remote-config), read by a game whose remote switches fetch and activate them.
#include "fuzz_support.h"
#include "online/online.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::path file = fuzz::Scratch() / "remote_values.json";
  fuzz::WriteFile(file, fuzz::AsText(data, size));
  std::map<std::string, std::string> values;
  online::ReadRemoteValues(file, values);
  app::GameOptions options;
  options.remoteValuesFile = file;
  fuzz::PlayFreshGame(options, 4);
  fuzz::EndInput();
  return 0;
}
