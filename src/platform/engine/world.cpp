#include "world.h"

#include <algorithm>
#include <fstream>

#include "check.h"
#include "log.h"

namespace engine {

namespace {
World* gCurrent = nullptr;
}  // namespace

World::World() : previous_(gCurrent) { gCurrent = this; }

World::~World() {
  // Every object gets its disable and destroy steps, as at the end of a run of the game.
  DestroyPending();
  std::vector<std::shared_ptr<GameObject>> doomed = std::move(sceneRoots_);
  doomed.insert(doomed.end(), keptRoots_.begin(), keptRoots_.end());
  keptRoots_.clear();
  DestroyNow(doomed);
  scheduler_.Clear();
  physics_.reset();
  gCurrent = previous_;
}

World& World::Current() {
  ENGINE_EXPECT(gCurrent != nullptr, "no World is running; create one before using the engine");
  return *gCurrent;
}

World* World::CurrentOrNull() { return gCurrent; }

// ---------------------------------------------------------------------------------------------
// The frame.
//
// The order is the contract every component is written against:
//  1. A scene load requested during the previous frame takes effect first, so that the new
//     scene's objects exist (created and enabled) before anything of this frame looks at them.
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
// ---------------------------------------------------------------------------------------------
void World::Frame(double frameSeconds) {
  ++frameCount_;

  if (pendingLoad_ >= 0) ApplySceneLoad();  // 1

  unscaledDelta_ = static_cast<float>(frameSeconds);  // 2
  delta_ = static_cast<float>(frameSeconds * timeScale_);
  unscaledTime_ += frameSeconds;
  time_ += frameSeconds * timeScale_;

  RunStartPhase();  // 3

  // 4. A long frame runs at most a third of a second of fixed steps, as engines cap it.
  fixedAccumulator_ = std::min(fixedAccumulator_ + frameSeconds * timeScale_, 1.0 / 3.0);
  constexpr double kStepEpsilon = 1e-9;
  while (fixedAccumulator_ + kStepEpsilon >= kFixedDeltaTime) {
    fixedAccumulator_ -= kFixedDeltaTime;
    inFixedStep_ = true;
    RunStep<&Component::FixedUpdate>(fixedList_);
    if (physics_ != nullptr) {
      physics_->Step(kFixedDeltaTime);
      physics_->DeliverEvents();
    }
    inFixedStep_ = false;
  }

  RunStep<&Component::Update>(updateList_);  // 5

  for (size_t i = 0; i < workers_.size(); ++i) workers_[i]->DeliverDue(unscaledTime_);  // 6
  mainThread_.RunQueued();

  scheduler_.RunDue(time_, frameCount_);  // 7

  RunStep<&Component::LateUpdate>(lateList_);  // 8
  DestroyPending();
  input_.EndFrame();
}

template <void (Component::*Step)()>
void World::RunStep(std::vector<Component*>& list) {
  // Components attached during the phase join the lists after it; removed ones are skipped
  // here and purged when they are destroyed.
  inPhase_ = true;
  for (size_t i = 0, n = list.size(); i < n; ++i) {
    Component* c = list[i];
    if (c->removed_ || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
    (c->*Step)();
  }
  inPhase_ = false;
  MergeAttached();
}

void World::MergeAttached() {
  if (attachedDuringPhase_.empty()) return;
  std::vector<Component*> attached;
  attached.swap(attachedDuringPhase_);
  auto insert = [](std::vector<Component*>& list, Component* c) {
    // Sorted by execution order, ties by creation; a new component is the newest of its order.
    auto at = std::upper_bound(list.begin(), list.end(), c, [](const Component* a, const Component* b) {
      return a->type_->executionOrder < b->type_->executionOrder;
    });
    list.insert(at, c);
  };
  for (Component* c : attached) {
    if (c->removed_) continue;
    unsigned hooks = c->type_->hooks;
    if (hooks & kHookFixedUpdate) insert(fixedList_, c);
    if (hooks & kHookUpdate) insert(updateList_, c);
    if (hooks & kHookLateUpdate) insert(lateList_, c);
  }
}

void World::RunStartPhase() {
  while (!startQueue_.empty()) {
    std::vector<Component*> batch;
    batch.swap(startQueue_);
    for (Component* c : batch) c->inStartQueue_ = false;
    std::erase_if(batch, [](const Component* c) {
      return c->removed_ || c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_;
    });
    std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
      if (a->type_->executionOrder != b->type_->executionOrder)
        return a->type_->executionOrder < b->type_->executionOrder;
      return a->creationSeq_ < b->creationSeq_;
    });
    for (Component* c : batch) {
      // An earlier start step may have disabled or removed this one.
      if (c->removed_ || c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void World::SetTimeScale(float scale) {
  if (!(scale >= 0)) {
    Log::Error("Time scale " + std::to_string(scale) + " is not allowed; using 0");
    scale = 0;
  }
  timeScale_ = scale;
}

void World::AddWorker(FrameSyncedWorker* worker) { workers_.push_back(worker); }
void World::RemoveWorker(FrameSyncedWorker* worker) { std::erase(workers_, worker); }

void World::SetSelectedUiObject(GameObject* object) {
  selectedUi_ = object ? object->handle() : Handle<GameObject>();
}

// --- scenes -----------------------------------------------------------------------------------

void World::LoadAssetFolder(const std::filesystem::path& folder) {
  assetFolder_ = folder;
  assets_.LoadCatalog(folder / "resources" / "catalog.json");
  std::ifstream in(folder / "config" / "build.json");
  if (!in) throw std::runtime_error((folder / "config" / "build.json").string() + ": cannot open the build settings");
  Json build = Json::parse(in, nullptr, false);
  if (build.is_discarded() || !build.contains("scenes"))
    throw std::runtime_error((folder / "config" / "build.json").string() + ": expected {\"scenes\": [...]}");
  std::vector<std::filesystem::path> scenes;
  for (const auto& s : build["scenes"]) scenes.push_back(folder / s.get<std::string>());
  SetBuildScenes(std::move(scenes));
  if (build.contains("quality")) quality_.SetNames(build["quality"].get<std::vector<std::string>>());
}

void World::SetBuildScenes(std::vector<std::filesystem::path> files) { buildScenes_ = std::move(files); }

const Json* World::ReadFile(const std::filesystem::path& file, std::string& error) {
  // Scene and template files do not change while the game runs: each is parsed once per
  // process, and every world of the process shares the parsed document.
  static std::map<std::filesystem::path, Json> parsed;
  auto it = parsed.find(file);
  if (it != parsed.end()) return &it->second;
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot open the file";
    return nullptr;
  }
  Json doc = Json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    error = file.string() + ": not valid JSON";
    return nullptr;
  }
  return &parsed.emplace(file, std::move(doc)).first->second;
}

void World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuild()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " cannot be loaded: the build has " +
               std::to_string(sceneCountInBuild()) + " scenes");
    return;
  }
  pendingLoad_ = buildIndex;
  pendingFile_.clear();
}

void World::LoadScene(std::string_view name) {
  for (int i = 0; i < sceneCountInBuild(); ++i) {
    std::string error;
    const Json* doc = ReadFile(buildScenes_[i], error);
    if (doc != nullptr && doc->value("name", "") == name) {
      pendingLoad_ = i;
      pendingFile_.clear();
      return;
    }
  }
  // A scene outside the build order (a test ground) loads by name from the asset folder; it has
  // no build index.
  std::filesystem::path extra = assetFolder_ / "scenes" / (std::string(name) + ".json");
  if (!assetFolder_.empty() && std::filesystem::exists(extra)) {
    pendingLoad_ = 0;
    pendingFile_ = extra;
    return;
  }
  Log::Error("Scene \"" + std::string(name) + "\" cannot be loaded: it is not in the build");
}

void World::ApplySceneLoad() {
  const std::filesystem::path file = pendingFile_.empty() ? buildScenes_[pendingLoad_] : pendingFile_;
  int index = pendingFile_.empty() ? pendingLoad_ : -1;
  pendingLoad_ = -1;
  pendingFile_.clear();
  std::string error;
  const Json* doc = ReadFile(file, error);
  if (doc == nullptr) {
    Log::Error("Scene " + std::to_string(index) + " cannot be loaded: " + error);
    return;
  }
  // The old scene goes first: its disable and destroy steps run before the new scene's
  // creation steps. Removals asked for between frames are settled before it.
  DestroyPending();
  std::vector<std::shared_ptr<GameObject>> doomed = std::move(sceneRoots_);
  sceneRoots_.clear();
  for (auto& root : doomed) MarkRemoved(*root);
  DestroyNow(doomed);

  ++activeSlot_;
  active_ = SceneInfo{doc->value("name", file.stem().string()), index};
  renderSettings_ = RenderSettings{};
  if (doc->contains("settings")) {
    const Json& s = (*doc)["settings"];
    if (s.contains("skybox")) renderSettings_.skybox = assets_.FindMaterial(s["skybox"].get<std::string>());
    if (s.contains("ambientLight")) {
      auto c = s["ambientLight"].get<std::vector<float>>();
      if (c.size() >= 3) renderSettings_.ambientLight = {c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0f};
    }
  }
  try {
    Spawn(*doc, file.string(), nullptr, activeSlot_);
  } catch (const std::exception& e) {
    Log::Error(std::string("Scene ") + std::to_string(index) + " failed to load: " + e.what());
  }
  Log::Note("scene " + std::to_string(index) + " \"" + active_.name + "\" loaded");
}

GameObject* World::Instantiate(std::string_view resourcePath, GameObject* parent) {
  std::filesystem::path file = assetFolder_ / "resources" / (std::string(resourcePath) + ".json");
  std::string error;
  const Json* doc = ReadFile(file, error);
  if (doc == nullptr) {
    Log::Error("Template \"" + std::string(resourcePath) + "\" cannot be loaded: " + error);
    return nullptr;
  }
  try {
    std::vector<GameObject*> roots = Spawn(*doc, file.string(), parent, parent ? parent->scene_ : activeSlot_);
    return roots.empty() ? nullptr : roots.front();
  } catch (const std::exception& e) {
    Log::Error("Template \"" + std::string(resourcePath) + "\" cannot be loaded: " + e.what());
    return nullptr;
  }
}

// --- objects ----------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_shared<GameObject>(*this, std::move(name));
  GameObject* raw = object.get();
  if (parent != nullptr) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(object));
  } else {
    raw->scene_ = activeSlot_;
    raw->activeInHierarchy_ = true;
    sceneRoots_.push_back(std::move(object));
  }
  return raw;
}

void World::AddFieldDefault(const std::string& type, const std::string& field, const Json& value) {
  const TypeInfo* info = TypeRegistry::Find(type);
  const FieldInfo* f = info ? info->FindField(field) : nullptr;
  if (f == nullptr) throw FieldError("no configured field " + type + "." + field);
  f->ops->normalize(value, NoObjectRefs(assets_));
  fieldDefaults_.push_back(FieldDefault{info, f, value});
}

Component* World::Attach(GameObject& object, const TypeInfo& type, bool runSteps) {
  ENGINE_EXPECT(type.create != nullptr, "this type has no component part to create (abstract or statics only)");
  if (!type.create) return nullptr;
  std::shared_ptr<Component> c = type.create();
  c->owner_ = &object;
  c->type_ = &type;
  c->creationSeq_ = nextCreationSeq_++;
  Component* raw = c.get();
  if (!fieldDefaults_.empty()) {
    NoObjectRefs refs(assets_);
    for (const FieldDefault& d : fieldDefaults_)
      if (type.IsA(*d.type)) d.field->ops->read(d.field->slot(raw), d.value, refs);
  }
  object.components_.push_back(std::move(c));
  attachedDuringPhase_.push_back(raw);
  if (!inPhase_) MergeAttached();
  if (runSteps && object.activeInHierarchy_) {
    raw->awoken_ = true;
    raw->Awake();
    EnabledChanged(*raw);
  }
  return raw;
}

void World::RunEnableSteps(GameObject& object) {
  // Creation and enable steps back to back, component by component. A step may deactivate the
  // object or add components; the index loop sees the additions and the checks see the rest.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.activeInHierarchy_ || object.removed_) return;
    Component* c = object.components_[i].get();
    if (c->removed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    EnabledChanged(*c);
  }
}

void World::EnabledChanged(Component& c) {
  bool shouldBeOn = c.enabled_ && c.awoken_ && !c.removed_ && c.owner_->activeInHierarchy_;
  if (shouldBeOn && !c.enableCalled_) {
    c.enableCalled_ = true;
    c.OnEnable();
    if (!c.started_ && !c.inStartQueue_) {
      c.inStartQueue_ = true;
      startQueue_.push_back(&c);
    }
  } else if (!shouldBeOn && c.enableCalled_) {
    c.enableCalled_ = false;
    c.OnDisable();
  }
}

void World::ActivationChanged(GameObject& object) {
  // Settle the flags of the whole subtree first, then run the steps in hierarchy order, so a
  // step that looks around sees the final state.
  std::vector<GameObject*> changed;
  std::function<void(GameObject&, bool)> settle = [&](GameObject& o, bool parentActive) {
    bool now = parentActive && o.activeSelf_ && !o.removed_;
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    changed.push_back(&o);
    for (auto& child : o.children_) settle(*child, now);
  };
  bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
  settle(object, parentActive);
  for (GameObject* o : changed) {
    if (o->activeInHierarchy_) {
      RunEnableSteps(*o);
    } else {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        EnabledChanged(*c);
        c->StopAllCoroutines();
      }
    }
  }
}

void World::MarkRemoved(GameObject& object) {
  object.removed_ = true;
  for (auto& c : object.components_) {
    c->removed_ = true;
    c->CancelInvoke();
    c->StopAllCoroutines();
  }
  for (auto& child : object.children_) MarkRemoved(*child);
  if (selectedUi_.Get() == nullptr) selectedUi_.Reset();
}

void World::Destroy(GameObject* object) {
  if (object == nullptr || object->removed_) return;
  MarkRemoved(*object);
  pendingDestroy_.push_back(object);
}

void World::Destroy(Component* component) {
  if (component == nullptr || component->removed_) return;
  component->removed_ = true;
  component->CancelInvoke();
  component->StopAllCoroutines();
  pendingDestroyComponents_.push_back(component);
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (object == nullptr || object->removed_) return;
  if (object->parent_ != nullptr) {
    Log::Error("\"" + object->name() + "\" cannot be kept across scene loads: only root objects can");
    return;
  }
  if (object->scene_ == kKeptScene) return;
  auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](auto& r) { return r.get() == object; });
  if (it == sceneRoots_.end()) return;
  keptRoots_.push_back(std::move(*it));
  sceneRoots_.erase(it);
  SetSceneSlot(*object, kKeptScene);
}

void World::Unlink(GameObject& object) {
  auto take = [&](std::vector<std::shared_ptr<GameObject>>& list) {
    std::erase_if(list, [&](const std::shared_ptr<GameObject>& o) { return o.get() == &object; });
  };
  if (object.parent_ != nullptr) take(object.parent_->children_);
  else if (object.scene_ == kKeptScene) take(keptRoots_);
  else take(sceneRoots_);
}

void World::SetSceneSlot(GameObject& object, int slot) {
  object.scene_ = slot;
  for (auto& child : object.children_) SetSceneSlot(*child, slot);
}

void World::Reparent(GameObject& object, GameObject* parent) {
  std::shared_ptr<GameObject> keep = object.shared_from_this();
  Unlink(object);
  object.parent_ = parent;
  int slot = parent != nullptr ? parent->scene_ : activeSlot_;
  if (parent != nullptr) parent->children_.push_back(std::move(keep));
  else sceneRoots_.push_back(std::move(keep));
  SetSceneSlot(object, slot);
}

void World::DestroyPending() {
  // Destroy steps may remove more objects; they are destroyed in this same pass.
  while (!pendingDestroy_.empty() || !pendingDestroyComponents_.empty()) {
    std::vector<Component*> components;
    components.swap(pendingDestroyComponents_);
    for (Component* c : components) {
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
    }
    std::vector<std::shared_ptr<Component>> freed;
    for (Component* c : components) {
      auto& list = c->owner_->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        freed.push_back(std::move(*it));
        list.erase(it);
      }
    }
    purgeNeeded_ = purgeNeeded_ || !components.empty();

    std::vector<GameObject*> objects;
    objects.swap(pendingDestroy_);
    std::vector<std::shared_ptr<GameObject>> doomed;
    for (GameObject* o : objects) {
      // An object whose ancestor is also doomed goes with that ancestor.
      bool ancestorDoomed = false;
      for (GameObject* p = o->parent_; p != nullptr; p = p->parent_)
        if (std::find(objects.begin(), objects.end(), p) != objects.end()) ancestorDoomed = true;
      if (ancestorDoomed) continue;
      std::shared_ptr<GameObject> keep = o->shared_from_this();
      Unlink(*o);
      o->parent_ = nullptr;
      doomed.push_back(std::move(keep));
    }
    DestroyNow(doomed);
    if (purgeNeeded_) PurgeRemoved();
  }
}

void World::DestroyNow(std::vector<std::shared_ptr<GameObject>>& doomed) {
  if (doomed.empty()) return;
  std::vector<GameObject*> order;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    order.push_back(&o);
    for (auto& child : o.children_) collect(*child);
  };
  for (auto& root : doomed) collect(*root);
  for (GameObject* o : order) {
    o->removed_ = true;
    for (auto& c : o->components_) {
      c->removed_ = true;
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
    }
  }
  for (GameObject* o : order)
    for (auto& c : o->components_) {
      if (c->awoken_) c->OnDestroy();
      c->CancelInvoke();
      c->StopAllCoroutines();
    }
  purgeNeeded_ = true;
  PurgeRemoved();
  doomed.clear();
}

void World::PurgeRemoved() {
  auto gone = [](const Component* c) { return c->removed_; };
  std::erase_if(fixedList_, gone);
  std::erase_if(updateList_, gone);
  std::erase_if(lateList_, gone);
  std::erase_if(startQueue_, gone);
  std::erase_if(attachedDuringPhase_, gone);
  purgeNeeded_ = false;
}

// --- look-ups ---------------------------------------------------------------------------------

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> roots;
  for (auto& r : sceneRoots_)
    if (!r->removed_) roots.push_back(r.get());
  for (auto& r : keptRoots_)
    if (!r->removed_) roots.push_back(r.get());
  return roots;
}

void World::ForEachObject(const std::function<void(GameObject&)>& visit) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (o.removed_) return;
    visit(o);
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (GameObject* root : RootObjects()) walk(*root);
}

std::vector<Component*> World::FindComponents(const TypeInfo& type, bool includeInactive) const {
  std::vector<Component*> found;
  ForEachObject([&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy_) return;
    for (auto& c : o.components_)
      if (!c->removed_ && c->type_->IsA(type)) found.push_back(c.get());
  });
  return found;
}

GameObject* World::FindObject(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) return FindByPath(RootObjects(), nameOrPath);
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (found == nullptr && o.name() == nameOrPath) found = &o;
  });
  return found;
}

}  // namespace engine
