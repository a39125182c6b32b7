/*
 * Turns an asset folder into cached data: build settings, asset catalog and parsed JSON documents.
 * The static readers collect problems as text and log nothing, so the loaders can log them on each
 * call while ReadAhead stays quiet. `build_` and `assets_` each hold one folder at a time and are
 * replaced when another is asked for; `documents_` is keyed by file path. LoadBuild or
 * SetBuildScenes has to fill `scenes_` before a look-up by index or name can find a scene, and
 * those look-ups go through SceneDocument to Document.
 */
#include "scene_catalog.h"

#include <fstream>
#include <optional>
#include <stdexcept>

#include "json_reader.h"
#include "log.h"

namespace engine {

SceneCatalog::Build SceneCatalog::ReadBuild(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "config" / "build.json";
  const std::string f = file.string();
  Json build;
  std::string error;
  if (!ReadJsonFile(file, build, error)) throw std::runtime_error(error + " (the build settings)");
  if (!build.is_object()) throw std::runtime_error(f + ": expected {\"scenes\": [...]}");
  auto list = build.find("scenes");
  if (list == build.end() || !list->is_array())
    throw std::runtime_error(f + ": field \"scenes\": expected a list of scene paths");
  Build read;
  read.folder = folder;
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& s = (*list)[i];
    Entry entry;
    if (!s.is_string()) entry.error = "expected the path of a scene file";
    else entry.error = CheckAssetPath(s.get<std::string>());
    if (entry.error.empty()) {
      entry.file = folder / s.get<std::string>();
    } else {
      entry.error = f + ": field \"scenes[" + std::to_string(i) + "]\": " + entry.error;
      read.problems.push_back(entry.error + "; that scene cannot be loaded");
    }
    // Refused entries are added too, so the scenes after them keep their build index: if entry 0
    // is a number, the path in entry 1 is still scene 1.
    read.scenes.push_back(std::move(entry));
  }
  if (auto quality = build.find("quality"); quality != build.end()) {
    std::vector<std::string> names;
    // An empty list counts as malformed as well. `qualityNames` then stays empty, which LoadBuild
    // takes as the sign to leave the caller's names alone.
    bool ok = quality->is_array() && !quality->empty();
    for (size_t i = 0; ok && i < quality->size(); ++i) ok = (*quality)[i].is_string();
    if (ok) {
      for (const Json& n : *quality) names.push_back(n.get<std::string>());
      read.qualityNames = std::move(names);
    } else {
      read.problems.push_back(f + ": field \"quality\": expected a list of quality level names; the default levels are kept");
    }
  }
  return read;
}

void SceneCatalog::LoadBuild(const std::filesystem::path& folder, std::vector<std::string>& qualityNames) {
  // ReadBuild finishes before the assignment, so when it throws, the earlier `build_` and
  // `scenes_` are still in place.
  if (build_ == nullptr || build_->folder != folder) build_ = std::make_shared<const Build>(ReadBuild(folder));
  for (const std::string& line : build_->problems) Log::Error(line);
  // A copy, so that SetBuildScenes can replace the list later without touching the cached build.
  scenes_ = build_->scenes;
  if (!build_->qualityNames.empty()) qualityNames = build_->qualityNames;
}

SceneCatalog::AssetRead SceneCatalog::ReadAssets(const std::filesystem::path& folder) {
  AssetRead read;
  read.folder = folder;
  auto assets = std::make_shared<Assets>();
  assets->LoadCatalog(folder / "resources" / "catalog.json", read.problems);
  read.assets = std::move(assets);
  return read;
}

void SceneCatalog::LoadAssets(const std::filesystem::path& folder, Assets& into) {
  if (assets_ == nullptr || assets_->folder != folder) assets_ = std::make_shared<const AssetRead>(ReadAssets(folder));
  for (const std::string& line : assets_->problems) Log::Error(line);
  into = assets_->assets->Copy();
}

void SceneCatalog::ReadAhead(const std::filesystem::path& folder) {
  // What cannot be read is left for the game process to find, and to say.
  try {
    // This fills `build_` but not `scenes_`, so LoadBuild is still needed afterwards; for the same
    // folder it then only logs the problems and copies.
    if (build_ == nullptr || build_->folder != folder) build_ = std::make_shared<const Build>(ReadBuild(folder));
    if (assets_ == nullptr || assets_->folder != folder) assets_ = std::make_shared<const AssetRead>(ReadAssets(folder));
  } catch (const std::exception&) {
    return;
  }
  std::string error;
  // The error text is dropped on purpose: a failed read is not cached, so the next Document call
  // for that file tries again and reports it to its own caller.
  for (const char* config : {"keys.json", "ad_units.json"}) Document(folder / "config" / config, error);
  for (const Entry& scene : build_->scenes)
    if (scene.error.empty()) Document(scene.file, error);
}

void SceneCatalog::ClearCache() {
  // `scenes_` is kept, so build indices stay valid and the documents are simply read again on
  // demand.
  documents_.clear();
  build_.reset();
  assets_.reset();
}

void SceneCatalog::SetBuildScenes(std::vector<std::filesystem::path> files) {
  scenes_.clear();
  for (auto& file : files) scenes_.push_back(Entry{std::move(file), {}});
}

const std::filesystem::path& SceneCatalog::ScenePath(int buildIndex) const {
  // The function returns a reference, so the empty path has to outlive the call.
  static const std::filesystem::path kNone;
  return buildIndex >= 0 && buildIndex < sceneCount() ? scenes_[buildIndex].file : kNone;
}

namespace {

// Reads a document only as far as its first member: its "name" when that comes first and is a
// text (the scene files put it first); nothing otherwise, or when the file cannot be read.
struct FirstName : nlohmann::json_sax<Json> {
  int depth = 0;
  bool atName = false;
  std::optional<std::string> name;

  // A SAX callback that returns false ends the parse, so no more of the file is parsed than is
  // needed to settle the name.
  bool Stop() { return false; }
  bool null() override { return Stop(); }
  bool boolean(bool) override { return Stop(); }
  bool number_integer(number_integer_t) override { return Stop(); }
  bool number_unsigned(number_unsigned_t) override { return Stop(); }
  bool number_float(number_float_t, const string_t&) override { return Stop(); }
  bool string(string_t& value) override {
    if (atName) name = value;
    return Stop();
  }
  bool binary(binary_t&) override { return Stop(); }
  // Depth 1 is the document's own object, the only one entered. For {"name": {...}} the inner
  // object makes the depth 2, the parse ends and `name` stays unset.
  bool start_object(std::size_t) override { return ++depth == 1; }
  bool key(string_t& key) override {
    atName = depth == 1 && key == "name";
    return atName;
  }
  bool end_object() override { return Stop(); }
  bool start_array(std::size_t) override { return Stop(); }
  bool end_array() override { return Stop(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return Stop(); }
};

std::optional<std::string> PeekName(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload reports a missing or unreadable path as false instead of throwing.
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  FirstName sax;
  try {
    Json::sax_parse(in, &sax, nlohmann::json::input_format_t::json, false);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return sax.name;
}

}  // namespace

int SceneCatalog::IndexOf(std::string_view name, std::string* problems) {
  for (int i = 0; i < sceneCount(); ++i) {
    // A scene not parsed yet whose name can be read from its first bytes and is another one is
    // passed over unparsed: a look-up by name costs the scene it finds, not every scene before.
    if (documents_.find(scenes_[i].file) == documents_.end())
      if (std::optional<std::string> peeked = PeekName(scenes_[i].file); peeked && *peeked != name) continue;
    // Reached when the document is cached, when the peeked name matches, or when the peek found
    // nothing, as in a file that opens with "settings". The full document decides.
    std::string error;
    std::shared_ptr<const Json> doc = SceneDocument(i, error);
    if (doc != nullptr && doc->is_object()) {
      auto it = doc->find("name");
      // A document without a name is passed over without an entry in `problems`, unlike one whose
      // name is not a text.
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
  // Only a successful parse is stored. Later callers share this one document, which is why it is
  // handed out as const.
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
