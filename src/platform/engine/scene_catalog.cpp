#include "scene_catalog.h"

#include <stdexcept>

#include "json_reader.h"
#include "log.h"

namespace engine {

void SceneCatalog::LoadBuild(const std::filesystem::path& folder, std::vector<std::string>& qualityNames) {
  const std::filesystem::path file = folder / "config" / "build.json";
  const std::string f = file.string();
  Json build;
  std::string error;
  if (!ReadJsonFile(file, build, error)) throw std::runtime_error(error + " (the build settings)");
  if (!build.is_object()) throw std::runtime_error(f + ": expected {\"scenes\": [...]}");
  auto list = build.find("scenes");
  if (list == build.end() || !list->is_array())
    throw std::runtime_error(f + ": field \"scenes\": expected a list of scene paths");
  std::vector<Entry> scenes;
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& s = (*list)[i];
    Entry entry;
    if (!s.is_string()) entry.error = "expected the path of a scene file";
    else entry.error = CheckAssetPath(s.get<std::string>());
    if (entry.error.empty()) {
      entry.file = folder / s.get<std::string>();
    } else {
      entry.error = f + ": field \"scenes[" + std::to_string(i) + "]\": " + entry.error;
      Log::Error(entry.error + "; that scene cannot be loaded");
    }
    scenes.push_back(std::move(entry));
  }
  scenes_ = std::move(scenes);
  if (auto quality = build.find("quality"); quality != build.end()) {
    std::vector<std::string> names;
    bool ok = quality->is_array() && !quality->empty();
    for (size_t i = 0; ok && i < quality->size(); ++i) ok = (*quality)[i].is_string();
    if (ok) {
      for (const Json& n : *quality) names.push_back(n.get<std::string>());
      qualityNames = std::move(names);
    } else {
      Log::Error(f + ": field \"quality\": expected a list of quality level names; the default levels are kept");
    }
  }
}

void SceneCatalog::SetBuildScenes(std::vector<std::filesystem::path> files) {
  scenes_.clear();
  for (auto& file : files) scenes_.push_back(Entry{std::move(file), {}});
}

const std::filesystem::path& SceneCatalog::ScenePath(int buildIndex) const {
  static const std::filesystem::path kNone;
  return buildIndex >= 0 && buildIndex < sceneCount() ? scenes_[buildIndex].file : kNone;
}

int SceneCatalog::IndexOf(std::string_view name, std::string* problems) {
  for (int i = 0; i < sceneCount(); ++i) {
    std::string error;
    std::shared_ptr<const Json> doc = SceneDocument(i, error);
    if (doc != nullptr && doc->is_object()) {
      auto it = doc->find("name");
      if (it == doc->end()) continue;
      if (it->is_string()) {
        if (*it == name) return i;
        continue;
      }
      error = scenes_[i].file.string() + ": field \"name\": expected a text";
    } else if (doc != nullptr) {
      error = scenes_[i].file.string() + ": expected {\"name\": ..., \"objects\": [...]}";
    }
    if (problems != nullptr) *problems += (problems->empty() ? "" : "; ") + error;
  }
  return -1;
}

std::shared_ptr<const Json> SceneCatalog::Document(const std::filesystem::path& file, std::string& error) {
  auto it = documents_.find(file);
  if (it != documents_.end()) return it->second;
  auto doc = std::make_shared<Json>();
  if (!ReadJsonFile(file, *doc, error)) return nullptr;
  documents_.emplace(file, doc);
  return doc;
}

std::shared_ptr<const Json> SceneCatalog::SceneDocument(int buildIndex, std::string& error) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    error = "the build has no scene " + std::to_string(buildIndex);
    return nullptr;
  }
  if (!scenes_[buildIndex].error.empty()) {
    error = scenes_[buildIndex].error;
    return nullptr;
  }
  return Document(scenes_[buildIndex].file, error);
}

}  // namespace engine
