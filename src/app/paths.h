#pragma once
// Where the game finds its files. The asset folder is looked for beside the executable first, so
// that an installed game and a build tree each run with their own: `DIR/assets`, then
// `DIR/../share/busgame/assets` (DIR is the executable's folder; the second is where
// `cmake --install` puts them), then $BUSGAME_ASSETS. `--assets DIR` overrides all three.
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The running executable's folder, or empty when it cannot be read.
std::filesystem::path ExecutableDir();

// The folders looked at for the assets, in order: what an error message lists when none holds
// them.
struct AssetCandidate {
  std::filesystem::path dir;
  bool fromVariable;  // named by $BUSGAME_ASSETS, not found beside the executable
};
std::vector<AssetCandidate> AssetDirCandidates();

// The first folder beside the executable that holds the game's build settings
// (config/build.json), else $BUSGAME_ASSETS as it is, else empty.
std::filesystem::path DefaultAssetDir();

// Why no asset folder was found: one line naming every folder looked at.
std::string MissingAssetsMessage();

}  // namespace app
