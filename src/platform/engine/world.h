#pragma once
// World: the scenes and their objects, the lifecycle of components, time, and the frame loop.
// One World is one run of the game; World::Current() is the running one.
#include <filesystem>
#include <functional>
#include <map>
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

class World {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr int kKeptScene = -1;

  World();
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
  void SetBuildScenes(std::vector<std::filesystem::path> files);
  int sceneCountInBuild() const { return static_cast<int>(buildScenes_.size()); }

  // --- scenes; a load takes effect at the start of the next frame
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  SceneInfo activeScene() const { return active_; }
  bool sceneLoadPending() const { return pendingLoad_ >= 0; }

  // --- objects
  // A new object under `parent`, or a root of the active scene.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // An instance of the template at resources/<path>.json; its creation and enable steps run now.
  // Null, with an error line, when the template cannot be loaded.
  GameObject* Instantiate(std::string_view resourcePath, GameObject* parent = nullptr);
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

  // --- time
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime * (timeScale_ > 0 ? 1.0f : 0.0f) : delta_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale);
  uint64_t frameCount() const { return frameCount_; }

  // --- the frame, in the order the game relies on; see world.cpp
  void Frame(double frameSeconds);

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

  // --- lifecycle, for GameObject and Component
  void ActivationChanged(GameObject& object);
  void EnabledChanged(Component& component);
  Component* Attach(GameObject& object, const TypeInfo& type, bool runSteps);
  void Reparent(GameObject& object, GameObject* parent);
  // Creates objects from a scene or template document; see scene_loader.cpp.
  std::vector<GameObject*> Spawn(const Json& doc, const std::string& file, GameObject* parent, int sceneSlot);

 private:
  struct PendingComponent {
    Component* component;
    const Json* fields;
    GameObject* object;
  };
  void CreateTree(const Json& node, GameObject* parent, const std::string& file, std::vector<GameObject*>& created,
                  std::vector<PendingComponent>& pending);
  const Json* ReadFile(const std::filesystem::path& file, std::string& error);
  void ApplySceneLoad();
  void RunStartPhase();
  template <void (Component::*Step)()>
  void RunStep(std::vector<Component*>& list);
  void MergeAttached();
  void DestroyPending();
  void DestroyNow(std::vector<std::shared_ptr<GameObject>>& doomed);
  void MarkRemoved(GameObject& object);
  void RunEnableSteps(GameObject& object);
  void Unlink(GameObject& object);
  // The scene slot of an object and its descendants.
  void SetSceneSlot(GameObject& object, int slot);
  void PurgeRemoved();

  std::filesystem::path assetFolder_;
  Assets assets_;
  std::vector<std::filesystem::path> buildScenes_;

  SceneInfo active_;
  int activeSlot_ = 0;
  int pendingLoad_ = -1;
  std::filesystem::path pendingFile_;  // a scene outside the build, by name
  std::vector<std::shared_ptr<GameObject>> sceneRoots_;
  std::vector<std::shared_ptr<GameObject>> keptRoots_;

  struct FieldDefault {
    const TypeInfo* type;
    const FieldInfo* field;
    Json value;
  };
  std::vector<FieldDefault> fieldDefaults_;
  std::vector<Component*> fixedList_, updateList_, lateList_;
  std::vector<Component*> attachedDuringPhase_;
  bool inPhase_ = false;
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingDestroyComponents_;
  bool purgeNeeded_ = false;
  uint64_t nextCreationSeq_ = 0;

  double time_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0;
  float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
  bool inFixedStep_ = false;
  uint64_t frameCount_ = 0;

  Scheduler scheduler_;
  MainThreadQueue mainThread_;
  std::unique_ptr<PhysicsHook> physics_;
  std::vector<FrameSyncedWorker*> workers_;
  Device device_;
  Application application_;
  QualitySettings quality_;
  Input input_;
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
