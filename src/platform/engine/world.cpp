#include "engine_world.h"

#include <algorithm>

#include "check.h"
#include "event_system.h"
#include "json_reader.h"
#include "keyboard.h"
#include "lifecycle.h"
#include "log.h"
#include "scene_catalog.h"
#include "scene_loader.h"

namespace engine {

namespace {
World* gCurrent = nullptr;
}  // namespace

World::World() : previous_(gCurrent) { gCurrent = this; }

World::~World() { gCurrent = previous_; }

World& World::Current() {
  ENGINE_EXPECT(gCurrent != nullptr, "no World is running; create one before using the engine");
  return *gCurrent;
}

EngineWorld& World::self() { return EngineWorld::Of(*this); }
const EngineWorld& World::self() const { return EngineWorld::Of(*this); }

EngineWorld::EngineWorld() : EngineWorld(std::make_shared<SceneCatalog>()) {}

EngineWorld::EngineWorld(std::shared_ptr<SceneCatalog> catalog)
    : catalog_(catalog ? std::move(catalog) : std::make_shared<SceneCatalog>()),
      lifecycle_(std::make_unique<Lifecycle>(*this)),
      events_(std::make_unique<EventSystem>(*this)),
      keyboard_(std::make_unique<Keyboard>(*this, *events_)) {}

EngineWorld::~EngineWorld() {
  lifecycle_->DestroyAll();
  scheduler_.Clear();
  physics_.reset();
}

EngineWorld* EngineWorld::CurrentOrNull() { return gCurrent != nullptr ? &Of(*gCurrent) : nullptr; }

Lifecycle& LifecycleOf(World& world) { return *EngineWorld::Of(world).lifecycle_; }

// ---------------------------------------------------------------------------------------------
// The frame.
//
// The order is the contract every component is written against:
//  0. Whether the game stands still this frame is decided first, for the whole frame: while the
//     app is in the background, or full-screen content (an ad) covers a scene that pauses under
//     it, the game does not move, as a phone's engine stops under another activity. Only the
//     unscaled clock advances, so that the platform's own timing goes on (an ad's time on
//     screen, the dates the game reads); the SDK threads deliver and the main-thread queue runs
//     (phase 6), so the ad's callbacks go on; objects removed by them are destroyed. No scene
//     load, start, fixed step, update, routine, delayed call or late step runs, and game time
//     does not advance. An ad that opens during phase 6 stops the game from the next frame.
//  1. A scene load requested during the previous frame takes effect first, so that the new
//     scene's objects exist (created and enabled) before anything of this frame looks at them.
//     Then held keys follow the on-screen controls (keyboard.h), so that a control that came
//     onto the screen or went from it is pressed or let go before anything steps.
//  2. Time advances once, so every later phase of the frame sees the same delta.
//  3. Start runs before any fixed or per-frame step, so a component has always started before
//     it is stepped; components started by a start step start in this same frame.
//  4. Fixed steps (and the physics step with its collision and trigger events) come before the
//     per-frame step, so Update sees this frame's contacts.
//  5. Per-frame step.
//  6. Work queued by the SDK threads runs after Update and before timers, so an ad callback
//     that changes state is seen by this frame's delayed calls, and the frame first waits for
//     every delivery due by now, so a headless run repeats line for line.
//  7. Routines and delayed calls run in due order; anything scheduled during this frame waits
//     for the next, so a 0 s delay means "next frame".
//  8. Late step, then objects removed during the frame are destroyed, last, so that nothing
//     earlier in the frame meets a half-destroyed object.
// Pointer and key events come between frames, as the window reads them before a frame.
// ---------------------------------------------------------------------------------------------
bool EngineWorld::standsStill() const {
  return application_.inBackground() || (pauseWhenCovered_ && application_.covered());
}

void EngineWorld::Frame(double frameSeconds) {
  ++frameCount_;
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(inFrame_);

  if (standsStill()) {  // 0
    delta_ = 0;
    unscaledTime_ += frameSeconds;
    for (size_t i = 0; i < workers_.size(); ++i) workers_[i]->DeliverDue(unscaledTime_);
    mainThread_.RunQueued();
    lifecycle_->DestroyPending();
    input_.EndFrame();
    return;
  }

  if (pendingLoad_ >= 0) ApplySceneLoad();  // 1
  keyboard_->Upkeep();

  delta_ = static_cast<float>(frameSeconds * timeScale_);  // 2
  unscaledTime_ += frameSeconds;
  time_ += frameSeconds * timeScale_;

  lifecycle_->RunStartPhase();  // 3

  // 4. A long frame runs at most a third of a second of fixed steps, as engines cap it.
  fixedAccumulator_ = std::min(fixedAccumulator_ + frameSeconds * timeScale_, 1.0 / 3.0);
  constexpr double kStepEpsilon = 1e-9;
  while (fixedAccumulator_ + kStepEpsilon >= kFixedDeltaTime) {
    fixedAccumulator_ -= kFixedDeltaTime;
    inFixedStep_ = true;
    lifecycle_->RunFixedStep();
    if (physics_ != nullptr) {
      physics_->Step(kFixedDeltaTime);
      physics_->DeliverEvents();
    }
    inFixedStep_ = false;
  }

  lifecycle_->RunUpdate();  // 5

  for (size_t i = 0; i < workers_.size(); ++i) workers_[i]->DeliverDue(unscaledTime_);  // 6
  mainThread_.RunQueued();

  scheduler_.RunDue(time_, frameCount_);  // 7

  lifecycle_->RunLateUpdate();  // 8
  lifecycle_->DestroyPending();
  input_.EndFrame();
}

void World::SetTimeScale(float scale) {
  if (!(scale >= 0)) {
    Log::Error("Time scale " + std::to_string(scale) + " is not allowed; using 0");
    scale = 0;
  }
  timeScale_ = scale;
}

void EngineWorld::AddWorker(FrameSyncedWorker* worker) { workers_.push_back(worker); }
void EngineWorld::RemoveWorker(FrameSyncedWorker* worker) { std::erase(workers_, worker); }

void EngineWorld::WatchTransform(GameObject& object, bool watched) {
  if (object.transformWatched_ == watched) return;
  object.transformWatched_ = watched;
  for (GameObject* p = object.parent_; p != nullptr; p = p->parent_) p->watchedBelow_ += watched ? 1 : -1;
}

void EngineWorld::TakeMovedTransforms(std::vector<GameObject*>& out) {
  out.clear();
  for (const Handle<GameObject>& h : movedTransforms_) {
    if (GameObject* o = h.Get()) {
      o->movedListed_ = false;
      if (o->transformWatched_) out.push_back(o);
    }
  }
  movedTransforms_.clear();
}

void EngineWorld::SetSelectedUiObject(GameObject* object) {
  selectedUi_ = object ? object->handle() : Handle<GameObject>();
}

// --- scenes -----------------------------------------------------------------------------------

void EngineWorld::LoadAssetFolder(const std::filesystem::path& folder) {
  assetFolder_ = folder;
  catalog_->LoadAssets(folder, assets_);
  std::vector<std::string> qualityNames;
  catalog_->LoadBuild(folder, qualityNames);
  if (!qualityNames.empty()) quality_.SetNames(std::move(qualityNames));
  // The key table is optional: an asset folder without one has keys that do nothing.
  const std::filesystem::path keys = folder / "config" / "keys.json";
  std::error_code ec;
  if (std::filesystem::exists(keys, ec)) {
    std::string error;
    std::shared_ptr<const Json> doc = catalog_->Document(keys, error);
    if (doc == nullptr || !(error = keyboard_->LoadTable(*doc, keys.string())).empty())
      Log::Error("The key table cannot be read: " + error + "; keys do nothing");
  }
}

void EngineWorld::SetBuildScenes(std::vector<std::filesystem::path> files) { catalog_->SetBuildScenes(std::move(files)); }

int EngineWorld::sceneCountInBuild() const { return catalog_->sceneCount(); }

void World::LoadScene(int buildIndex) {
  EngineWorld& e = self();
  if (buildIndex < 0 || buildIndex >= e.sceneCountInBuild()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " cannot be loaded: the build has " +
               std::to_string(e.sceneCountInBuild()) + " scenes");
    return;
  }
  e.pendingLoad_ = buildIndex;
  e.pendingFile_.clear();
}

void World::LoadScene(std::string_view name) {
  EngineWorld& e = self();
  std::string problems;
  int index = e.catalog_->IndexOf(name, &problems);
  e.pendingFile_.clear();
  if (index < 0) {
    // A scene outside the build order (a test ground) loads by name from the asset folder's
    // scenes; it has no build index. The name stays a name: no path leaves that folder.
    const std::string file = "scenes/" + std::string(name) + ".json";
    std::filesystem::path extra = e.assetFolder_ / file;
    std::error_code ec;
    if (!e.assetFolder_.empty() && CheckAssetPath(std::string(name)).empty() && std::filesystem::is_regular_file(extra, ec)) {
      e.pendingLoad_ = 0;
      e.pendingFile_ = extra;
      return;
    }
    Log::Error("Scene \"" + std::string(name) + "\" cannot be loaded: it is not in the build" +
               (problems.empty() ? "" : " (passed over: " + problems + ")"));
    return;
  }
  e.pendingLoad_ = index;
}

void EngineWorld::ApplySceneLoad() {
  const std::filesystem::path file = pendingFile_.empty() ? catalog_->ScenePath(pendingLoad_) : pendingFile_;
  const int index = pendingFile_.empty() ? pendingLoad_ : -1;
  pendingLoad_ = -1;
  pendingFile_.clear();
  std::string error;
  std::shared_ptr<const Json> doc = index >= 0 ? catalog_->SceneDocument(index, error) : catalog_->Document(file, error);
  if (doc == nullptr) {
    Log::Error((index >= 0 ? "Scene " + std::to_string(index) : "Scene \"" + file.string() + "\"") +
               " cannot be loaded: " + error);
    return;
  }
  LoadSceneDocument(*doc, file.string(), file.stem().string(), index);
}

bool EngineWorld::LoadSceneDocument(const Json& doc, const std::string& file, const std::string& fallbackName,
                              int buildIndex) {
  const std::string scene = buildIndex >= 0 ? "Scene " + std::to_string(buildIndex) : "Scene \"" + file + "\"";
  // A document refused as a whole leaves the scene that is there.
  SceneHeader header;
  if (std::string error = ReadSceneHeader(doc, file, fallbackName, assets_, header); !error.empty()) {
    Log::Error(scene + " cannot be loaded: " + error);
    return false;
  }
  // The old scene goes first: its disable and destroy steps run before the new scene's
  // creation steps. Removals asked for between frames are settled before it.
  lifecycle_->DestroyPending();
  lifecycle_->UnloadActiveScene();

  active_ = SceneInfo{header.name, buildIndex};
  renderSettings_ = header.settings;
  pauseWhenCovered_ = header.pauseUnderFullScreenContent;
  try {
    lifecycle_->Spawn(doc, file, nullptr);
  } catch (const std::exception& e) {
    // Nothing of the file stays: the scene is there, empty.
    Log::Error(scene + " failed to load: " + e.what());
    return false;
  }
  Log::Note((buildIndex >= 0 ? "scene " + std::to_string(buildIndex) : "scene from " + file) + " \"" + active_.name +
            "\" loaded");
  return true;
}

bool EngineWorld::LoadSceneFromText(std::string_view text, const std::string& file) {
  // The scene being left is destroyed at once, which only the start of a frame may do.
  if (!ENGINE_EXPECT(!inFrame_, "LoadSceneFromText replaces the scene at once: call it between frames, or use LoadScene")) {
    return false;
  }
  Json doc;
  std::string error;
  if (!ParseJson(text, file, doc, error)) {
    Log::Error("Scene \"" + file + "\" cannot be loaded: " + error);
    return false;
  }
  return LoadSceneDocument(doc, file, file, -1);
}

GameObject* World::Instantiate(std::string_view resourcePath, GameObject* parent) {
  EngineWorld& e = self();
  const std::string name(resourcePath);
  if (std::string refused = CheckAssetPath(name); !refused.empty()) {
    Log::Error("Template \"" + name + "\" cannot be loaded: resources: " + refused);
    return nullptr;
  }
  std::filesystem::path file = e.assetFolder_ / "resources" / (name + ".json");
  std::string error;
  std::shared_ptr<const Json> doc = e.catalog_->Document(file, error);
  if (doc == nullptr) {
    Log::Error("Template \"" + name + "\" cannot be loaded: " + error);
    return nullptr;
  }
  return e.InstantiateDocument(*doc, file.string(), name, parent);
}

GameObject* EngineWorld::InstantiateFromText(std::string_view text, const std::string& file, GameObject* parent) {
  Json doc;
  std::string error;
  if (!ParseJson(text, file, doc, error)) {
    Log::Error("Template \"" + file + "\" cannot be loaded: " + error);
    return nullptr;
  }
  return InstantiateDocument(doc, file, file, parent);
}

GameObject* EngineWorld::InstantiateDocument(const Json& doc, const std::string& file, const std::string& name,
                                       GameObject* parent) {
  if (doc.is_object())
    for (const auto& item : doc.items())
      if (item.key() != "objects") {
        Log::Error("Template \"" + name + "\" cannot be loaded: " + file + ": unknown template key \"" + item.key() +
                   "\" (a template has only \"objects\")");
        return nullptr;
      }
  try {
    std::vector<GameObject*> roots = lifecycle_->Spawn(doc, file, parent);
    return roots.empty() ? nullptr : roots.front();
  } catch (const std::exception& e) {
    Log::Error("Template \"" + name + "\" cannot be loaded: " + e.what());
    return nullptr;
  }
}

// --- objects ----------------------------------------------------------------------------------

GameObject* EngineWorld::CreateObject(std::string name, GameObject* parent) {
  return lifecycle_->CreateObject(std::move(name), parent);
}

void EngineWorld::AddFieldDefault(const std::string& type, const std::string& field, const Json& value) {
  const TypeInfo* info = TypeRegistry::Find(type);
  const FieldInfo* f = info ? info->FindField(field) : nullptr;
  if (f == nullptr) throw FieldError("no configured field " + type + "." + field);
  f->ops->Normalize(value, NoObjectRefs(assets_));
  lifecycle_->AddFieldDefault(*info, *f, value);
}

void World::Destroy(GameObject* object) {
  if (object != nullptr) self().lifecycle_->Destroy(*object);
}

void World::Destroy(Component* component) {
  if (component != nullptr) self().lifecycle_->Destroy(*component);
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (object != nullptr) self().lifecycle_->KeepAcrossLoads(*object);
}

// --- look-ups ---------------------------------------------------------------------------------

std::vector<GameObject*> EngineWorld::RootObjects() const { return lifecycle_->Roots(); }

void EngineWorld::ForEachObject(const std::function<void(GameObject&)>& visit) const { lifecycle_->ForEachObject(visit); }

std::vector<Component*> EngineWorld::FindComponents(const TypeInfo& type, bool includeInactive) const {
  std::vector<Component*> found;
  ForEachObject([&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (auto& c : o.components())
      if (c->IsAlive() && c->Type().IsA(type)) found.push_back(c.get());
  });
  return found;
}

void World::VisitObjects(const std::function<void(GameObject&)>& visit) const { self().ForEachObject(visit); }

GameObject* World::FindObject(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) return FindByPath(self().RootObjects(), nameOrPath);
  GameObject* found = nullptr;
  VisitObjects([&](GameObject& o) {
    if (found == nullptr && o.name() == nameOrPath) found = &o;
  });
  return found;
}

}  // namespace engine
