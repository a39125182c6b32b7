#pragma once
// SceneCatalog: what is read of an asset folder: the scenes of the build in build order, the
// asset catalog, and the parsed scene, template and configuration documents. The files do not
// change while the game runs, so each is read on first use and kept until ClearCache; a catalog
// shared by several worlds (the game processes of one run: a scenario's restarts, the files of
// `busgame run`, the explorer's launches, benchmark repeats) reads each file once for all of
// them. A broken entry's error line is written again for every world that takes what was read,
// as a fresh read would write it. Main thread only.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets.h"
#include "type_registry.h"

namespace engine {

class SceneCatalog {
 public:
  // Reads config/build.json of an asset folder: the scene list, and the quality level names
  // into `qualityNames` when the file gives them. Throws std::runtime_error naming the file and
  // the field when there is no scene list to read. A scene entry that is not a path inside the
  // asset folder keeps its build index but cannot be loaded; it and a malformed quality list
  // (left unused) are reported with an error line naming the file and the entry.
  void LoadBuild(const std::filesystem::path& assetFolder, std::vector<std::string>& qualityNames);
  void SetBuildScenes(std::vector<std::filesystem::path> files);
  // The asset catalog of an asset folder (resources/catalog.json): `into` gets assets of its own
  // (a world's changes to its materials stay in that world). Throws std::runtime_error as
  // Assets::LoadCatalog does; a broken entry is left out with an error line.
  void LoadAssets(const std::filesystem::path& assetFolder, Assets& into);
  // Reads, writing no line, what a game process of the folder reads as it starts (the build
  // settings, the asset catalog, the configuration documents) and the documents of the build's
  // scenes, so that game processes forked from this one find them read. Idempotent.
  void ReadAhead(const std::filesystem::path& assetFolder);

  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  // The file of a scene of the build; an empty path past the end or for a refused entry.
  const std::filesystem::path& ScenePath(int buildIndex) const;
  // The build index of the first scene whose document has that name; -1 when none has. Scenes
  // that cannot be read, or whose name is not a text, are passed over and described in
  // `problems` (when given), so that a failed look-up can say why. A scene whose document
  // opens with another name is passed over without being parsed.
  int IndexOf(std::string_view name, std::string* problems = nullptr);

  // A scene or template document, parsed on first use; null, with `error` naming the file,
  // when it cannot be read or parsed. The document stays valid for its holder after a clear.
  std::shared_ptr<const Json> Document(const std::filesystem::path& file, std::string& error);
  // The document of a scene of the build, as Document does.
  std::shared_ptr<const Json> SceneDocument(int buildIndex, std::string& error);

  // Forgets everything read: the next use reads its file again (a cold load).
  void ClearCache();
  size_t cachedDocuments() const { return documents_.size(); }

 private:
  struct Entry {
    std::filesystem::path file;
    std::string error;  // why the entry cannot be loaded; empty for a usable one
  };
  // The build settings as read: the scene list, the quality names, the error lines of its
  // broken entries.
  struct Build {
    std::filesystem::path folder;
    std::vector<Entry> scenes;
    std::vector<std::string> qualityNames;
    std::vector<std::string> problems;
  };
  // The asset catalog as read, copied for each world.
  struct AssetRead {
    std::filesystem::path folder;
    std::shared_ptr<const Assets> assets;
    std::vector<std::string> problems;
  };
  // Reads the build settings; throws as LoadBuild does.
  static Build ReadBuild(const std::filesystem::path& folder);
  static AssetRead ReadAssets(const std::filesystem::path& folder);

  std::vector<Entry> scenes_;
  std::map<std::filesystem::path, std::shared_ptr<const Json>> documents_;
  std::shared_ptr<const Build> build_;
  std::shared_ptr<const AssetRead> assets_;
};

}  // namespace engine
