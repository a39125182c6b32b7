#include "paths.h"

#include <cstdlib>
#include <system_error>

// Where `cmake --install` puts the assets, relative to the executables' folder.
#ifndef BUSGAME_INSTALLED_ASSETS
#define BUSGAME_INSTALLED_ASSETS "../share/busgame/assets"
#endif

namespace app {

namespace fs = std::filesystem;

namespace {
const char* AssetsVariable() {
  const char* env = std::getenv("BUSGAME_ASSETS");
  return env != nullptr && *env != '\0' ? env : nullptr;
}
}  // namespace

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  return self.parent_path();
}

std::vector<AssetCandidate> AssetDirCandidates() {
  std::vector<AssetCandidate> out;
  if (fs::path dir = ExecutableDir(); !dir.empty()) {
    out.push_back({dir / "assets", false});
    out.push_back({(dir / BUSGAME_INSTALLED_ASSETS).lexically_normal(), false});
  }
  if (const char* env = AssetsVariable()) out.push_back({env, true});
  return out;
}

fs::path DefaultAssetDir() {
  for (const AssetCandidate& c : AssetDirCandidates()) {
    // A folder named by the variable is taken as it is, so that what is wrong with it is
    // reported by the loader; one beside the executable counts only when it holds the assets.
    if (c.fromVariable) return c.dir;
    std::error_code ec;
    if (fs::is_regular_file(c.dir / "config" / "build.json", ec)) return c.dir;
  }
  return {};
}

std::string MissingAssetsMessage() {
  std::string looked;
  for (const AssetCandidate& c : AssetDirCandidates()) looked += (looked.empty() ? "" : ", ") + c.dir.string();
  if (AssetsVariable() == nullptr) looked += (looked.empty() ? "" : ", ") + std::string("BUSGAME_ASSETS (not set)");
  return "cannot find the game's assets (looked in " + looked + "): set BUSGAME_ASSETS or pass --assets DIR";
}

}  // namespace app
