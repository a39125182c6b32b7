#pragma once
// World: what game code sees of one run of the game: its scenes and objects, time, the frame
// loop and the engine's services. World::Current() is the running one. The steps of objects and
// components are kept by the world's lifecycle (lifecycle.h, internal to the engine); the scene
// list and the parsed documents by its scene catalog (scene_catalog.h).
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "application.h"
#include "assets.h"
#include "device.h"
#include "game_object.h"
#include "input.h"
#include "main_thread_queue.h"
#include "scene_catalog.h"
#include "scheduler.h"
#include "type_registry.h"

namespace engine {

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  bool IsValid() const { return buildIndex >= 0; }
};

// The physics world plugs into the fixed-step phase of the frame.
class PhysicsHook {
 public:
  virtual ~PhysicsHook() = default;
  virtual void Step(float seconds) = 0;
  virtual void DeliverEvents() = 0;
};

struct RenderSettings {
  std::shared_ptr<Material> skybox;
  Color ambientLight{0.2f, 0.2f, 0.2f, 1};
};

class Lifecycle;
class EventSystem;
class Keyboard;

class World {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;

  // A world with a scene catalog of its own.
  World();
  // A world reading its scenes and templates through `catalog`, which may be shared with other
  // worlds (the game processes of one run) so that each file is parsed once for all of them.
  explicit World(std::shared_ptr<SceneCatalog> catalog);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();

  // --- assets and the build's scene list
  // Reads the asset catalog, the quality table and the scene list of an asset folder.
  void LoadAssetFolder(const std::filesystem::path& folder);
  const std::filesystem::path& assetFolder() const { return assetFolder_; }
  Assets& assets() { return assets_; }
  SceneCatalog& catalog() { return *catalog_; }
  void SetBuildScenes(std::vector<std::filesystem::path> files);
  int sceneCountInBuild() const;

  // --- scenes; a load takes effect at the start of the next frame
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  SceneInfo activeScene() const { return active_; }
  bool sceneLoadPending() const { return pendingLoad_ >= 0; }
  // Whether the active scene stands still while full-screen content covers the game (its
  // setting "pauseUnderFullScreenContent": a level must not move unseen under an ad).
  bool pausesUnderFullScreenContent() const { return pauseWhenCovered_; }

  // --- objects
  // A new object under `parent`, or a root of the active scene.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // An instance of the template at resources/<path>.json; its creation and enable steps run now.
  // Null, with an error line, when the template cannot be loaded.
  GameObject* Instantiate(std::string_view resourcePath, GameObject* parent = nullptr);
  // Documents given as text, for tools and tests: no file is read (`file` only names the
  // document in error lines), so a fuzz target can feed any bytes to the loader of a fresh
  // world. Both run now.
  // Between frames only: replaces the active scene by the scene document `text`, as a scene
  // load at the start of a frame does. False, with an error line, when it does not load: a document refused as a whole
  // (not JSON, nested too deep, a wrong name or settings) leaves the active scene; a broken
  // object leaves the new scene empty.
  bool LoadSceneFromText(std::string_view text, const std::string& file);
  // Between frames or in a step: an instance of the template document `text`, as Instantiate
  // makes; null, with an error line, when it does not load.
  GameObject* InstantiateFromText(std::string_view text, const std::string& file, GameObject* parent = nullptr);
  // Removed at once (no longer alive), destroyed at the end of the frame.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DontDestroyOnLoad(GameObject* object);

  // Roots of the active scene, then the kept-alive roots.
  std::vector<GameObject*> RootObjects() const;
  // Visits every living object of the loaded scenes, depth first in hierarchy order.
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;
  std::vector<Component*> FindComponents(const TypeInfo& type, bool includeInactive) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  // By path from a root ("Canvas/Panel"), else the first object with that name.
  GameObject* FindObject(std::string_view nameOrPath) const;

  // --- change counters, for followers that cache what they found or copied
  // Bumped when an object or component is created or removed, an object moves in its tree or
  // is renamed or retagged, or an object's activity or a component's enabled state changes: a
  // lookup made at the same value still holds.
  uint64_t treeVersion() const { return treeVersion_; }
  // Bumped by every change of a transform of this world: a follower that copied the poses at
  // the same value has nothing to catch up on.
  uint64_t transformVersion() const { return transformVersion_; }

  // A follower of transforms (the physics world; one per world) watches objects: a watched
  // object whose transform, or an ancestor's, changes is listed once until the list is taken,
  // so that the follower visits what moved instead of everything it follows. Any time.
  void WatchTransform(GameObject& object, bool watched);
  // The watched objects moved since the last call, each once, removed ones left out; valid for
  // immediate use on the main thread. Any time.
  void TakeMovedTransforms(std::vector<GameObject*>& out);

  // --- time
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  // Scaled game time that the fixed steps have not simulated yet (less than one step): how far
  // a follower of a physics body blends from its pose before the last step to its pose after.
  double fixedStepRemainder() const { return fixedAccumulator_; }
  float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime * (timeScale_ > 0 ? 1.0f : 0.0f) : delta_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale);
  uint64_t frameCount() const { return frameCount_; }

  // --- the frame, in the order the game relies on; see world.cpp
  void Frame(double frameSeconds);
  // Whether a frame now would stand still: the app is in the background, or full-screen content
  // covers a scene that pauses under it (only the unscaled clock and the platform's threads go on).
  bool standsStill() const;

  // --- services of the engine
  Scheduler& scheduler() { return scheduler_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  // The physics world, owned by the world and released after every object is destroyed.
  void SetPhysics(std::unique_ptr<PhysicsHook> physics) { physics_ = std::move(physics); }
  PhysicsHook* physics() const { return physics_.get(); }
  void AddWorker(FrameSyncedWorker* worker);
  void RemoveWorker(FrameSyncedWorker* worker);
  Device& device() { return device_; }
  Application& application() { return application_; }
  QualitySettings& quality() { return quality_; }
  Input& input() { return input_; }
  // The one path of pointers and the one of keys (event_system.h, keyboard.h).
  EventSystem& events() { return *events_; }
  Keyboard& keyboard() { return *keyboard_; }
  RenderSettings& renderSettings() { return renderSettings_; }
  GameClock& clock() { return clock_; }
  std::mt19937& random() { return random_; }
  void Seed(uint32_t seed) { random_.seed(seed); }
  // The user-interface event system's selected element.
  GameObject* selectedUiObject() const { return selectedUi_.Get(); }
  void SetSelectedUiObject(GameObject* object);

  // A value a configured field of a type takes when a component of it is created, before the
  // values of its scene file (settings kept in configuration files rather than in scenes).
  // Throws FieldError when the value does not fit the field.
  void AddFieldDefault(const std::string& type, const std::string& field, const Json& value);

  // Called for each new component once its file's fields are set, before its creation step
  // (scenario overrides of configured values hook in here).
  std::function<void(Component&)> onConfigured;

 private:
  friend Lifecycle& LifecycleOf(World& world);
  friend class Lifecycle;
  friend class Transform;
  friend class GameObject;
  void ApplySceneLoad();
  bool LoadSceneDocument(const Json& doc, const std::string& file, const std::string& fallbackName, int buildIndex);
  GameObject* InstantiateDocument(const Json& doc, const std::string& file, const std::string& name, GameObject* parent);

  std::filesystem::path assetFolder_;
  Assets assets_;
  std::shared_ptr<SceneCatalog> catalog_;
  // Objects, components and their steps; emptied first when the world goes, so that destroy
  // steps still find every service of the world.
  std::unique_ptr<Lifecycle> lifecycle_;

  SceneInfo active_;
  int pendingLoad_ = -1;
  std::filesystem::path pendingFile_;  // a scene outside the build, by name

  double time_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0;
  float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
  bool inFixedStep_ = false;
  bool inFrame_ = false;
  uint64_t frameCount_ = 0;
  uint64_t treeVersion_ = 0;
  uint64_t transformVersion_ = 0;
  std::vector<Handle<GameObject>> movedTransforms_;

  Scheduler scheduler_;
  MainThreadQueue mainThread_;
  std::unique_ptr<PhysicsHook> physics_;
  std::vector<FrameSyncedWorker*> workers_;
  Device device_;
  Application application_;
  QualitySettings quality_;
  Input input_;
  std::unique_ptr<EventSystem> events_;
  std::unique_ptr<Keyboard> keyboard_;
  bool pauseWhenCovered_ = false;
  RenderSettings renderSettings_;
  GameClock clock_;
  std::mt19937 random_{20261223u};
  Handle<GameObject> selectedUi_;
  World* previous_;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (found != nullptr || (!includeInactive && !o.activeInHierarchy())) return;
    found = o.GetComponent<T>();
  });
  return found;
}

}  // namespace engine
