#include "scene_catalog.h"

#include <fstream>
#include <stdexcept>

namespace engine {

void SceneCatalog::LoadBuild(const std::filesystem::path& folder, std::vector<std::string>& qualityNames) {
  const std::filesystem::path file = folder / "config" / "build.json";
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot open the build settings");
  Json build = Json::parse(in, nullptr, false);
  if (build.is_discarded() || !build.contains("scenes"))
    throw std::runtime_error(file.string() + ": expected {\"scenes\": [...]}");
  std::vector<std::filesystem::path> scenes;
  for (const auto& s : build["scenes"]) scenes.push_back(folder / s.get<std::string>());
  SetBuildScenes(std::move(scenes));
  if (build.contains("quality")) qualityNames = build["quality"].get<std::vector<std::string>>();
}

void SceneCatalog::SetBuildScenes(std::vector<std::filesystem::path> files) { scenes_ = std::move(files); }

const std::filesystem::path& SceneCatalog::ScenePath(int buildIndex) const {
  static const std::filesystem::path kNone;
  return buildIndex >= 0 && buildIndex < sceneCount() ? scenes_[buildIndex] : kNone;
}

int SceneCatalog::IndexOf(std::string_view name) {
  for (int i = 0; i < sceneCount(); ++i) {
    std::string error;
    std::shared_ptr<const Json> doc = SceneDocument(i, error);
    if (doc != nullptr && doc->value("name", "") == name) return i;
  }
  return -1;
}

std::shared_ptr<const Json> SceneCatalog::Document(const std::filesystem::path& file, std::string& error) {
  auto it = documents_.find(file);
  if (it != documents_.end()) return it->second;
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot open the file";
    return nullptr;
  }
  auto doc = std::make_shared<Json>(Json::parse(in, nullptr, false));
  if (doc->is_discarded()) {
    error = file.string() + ": not valid JSON";
    return nullptr;
  }
  documents_.emplace(file, doc);
  return doc;
}

std::shared_ptr<const Json> SceneCatalog::SceneDocument(int buildIndex, std::string& error) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    error = "the build has no scene " + std::to_string(buildIndex);
    return nullptr;
  }
  return Document(scenes_[buildIndex], error);
}

}  // namespace engine
