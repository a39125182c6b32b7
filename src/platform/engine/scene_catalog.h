#pragma once
// SceneCatalog: the scenes of the build in build order, and the parsed scene and template
// documents. Scene and template files do not change while the game runs, so each is parsed on
// first use and kept until ClearCache; a catalog shared by several worlds (the game processes of
// one scenario run) parses each file once for all of them. Main thread only.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

  // Forgets every parsed document: the next use reads its file again (a cold load).
  void ClearCache() { documents_.clear(); }
  size_t cachedDocuments() const { return documents_.size(); }

 private:
  struct Entry {
    std::filesystem::path file;
    std::string error;  // why the entry cannot be loaded; empty for a usable one
  };
  std::vector<Entry> scenes_;
  std::map<std::filesystem::path, std::shared_ptr<const Json>> documents_;
};

}  // namespace engine
