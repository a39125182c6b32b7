#pragma once
// EngineWorld: a world as the engine's own parts, the game process and tools drive it. It adds
// to what game code sees (world.h) the frame itself, the asset folder and the scene catalog,
// objects made and found without a template, change counters for followers, the physics and
// platform hooks, the input paths and documents given as text. The steps of objects and
// components are kept by its lifecycle (lifecycle.h); the scene list and the parsed documents by
// its scene catalog (scene_catalog.h).
//
// Not for game code (src/progress, menus, level, ads, services): their builds refuse it.
#ifdef BUSGAME_GAME_CODE
#error "game code sees the world through engine.h (world.h); engine_world.h is the engine's, the app's and tools'"
#endif
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets.h"
#include "main_thread_queue.h"
#include "physics_hook.h"
#include "scene_catalog.h"
#include "scheduler.h"
#include "type_registry.h"
#include "world.h"

namespace engine {

class EventSystem;
class Keyboard;

class EngineWorld final : public World {
 public:
  // A world with a scene catalog of its own.
  EngineWorld();
  // A world reading its scenes and templates through `catalog`, which may be shared with other
  // worlds (the game processes of one run) so that each file is parsed once for all of them.
  explicit EngineWorld(std::shared_ptr<SceneCatalog> catalog);
  ~EngineWorld();

  static EngineWorld* CurrentOrNull();
  // Every world is an EngineWorld.
  static EngineWorld& Of(World& world) { return static_cast<EngineWorld&>(world); }
  static const EngineWorld& Of(const World& world) { return static_cast<const EngineWorld&>(world); }

  // --- assets and the build's scene list
  // Reads the asset catalog, the quality table and the scene list of an asset folder.
  void LoadAssetFolder(const std::filesystem::path& folder);
  const std::filesystem::path& assetFolder() const { return assetFolder_; }
  Assets& assets() { return assets_; }
  const Assets& assets() const { return assets_; }
  void SetBuildScenes(std::vector<std::filesystem::path> files);
  int sceneCountInBuild() const;
  bool sceneLoadPending() const { return pendingLoad_ >= 0; }

  // --- objects
  // A new object under `parent`, or a root of the active scene.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Documents given as text, for tools and tests: no file is read (`file` only names the
  // document in error lines), so a fuzz target can feed any bytes to the loader of a fresh
  // world. Both run now.
  // Between frames only: replaces the active scene by the scene document `text`, as a scene
  // load at the start of a frame does. False, with an error line, when it does not load: a
  // document refused as a whole (not JSON, nested too deep, a wrong name or settings) leaves
  // the active scene; a broken object leaves the new scene empty.
  bool LoadSceneFromText(std::string_view text, const std::string& file);
  // Between frames or in a step: an instance of the template document `text`, as Instantiate
  // makes; null, with an error line, when it does not load.
  GameObject* InstantiateFromText(std::string_view text, const std::string& file, GameObject* parent = nullptr);

  // Roots of the active scene, then the kept-alive roots.
  std::vector<GameObject*> RootObjects() const;
  // Visits every living object of the loaded scenes, depth first in hierarchy order.
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;
  std::vector<Component*> FindComponents(const TypeInfo& type, bool includeInactive) const;

  // --- change counters, for followers that cache what they found or copied
  // Bumped when an object or component is created or removed, an object moves in its tree or
  // is renamed or retagged, or an object's activity or a component's enabled state changes: a
  // lookup made at the same value still holds.
  uint64_t treeVersion() const { return treeVersion_; }

  // A follower of transforms (the physics world; one per world) watches objects: a watched
  // object whose transform, or an ancestor's, changes is listed once until the list is taken,
  // so that the follower visits what moved instead of everything it follows. Any time.
  void WatchTransform(GameObject& object, bool watched);
  // The watched objects moved since the last call, each once, removed ones left out; valid for
  // immediate use on the main thread. Any time.
  void TakeMovedTransforms(std::vector<GameObject*>& out);

  // --- time
  // Scaled game time that the fixed steps have not simulated yet (less than one step): how far
  // a follower of a physics body blends from its pose before the last step to its pose after.
  double fixedStepRemainder() const { return fixedAccumulator_; }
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
  // The one path of pointers and the one of keys (event_system.h, keyboard.h).
  EventSystem& events() { return *events_; }
  Keyboard& keyboard() { return *keyboard_; }
  void Seed(uint32_t seed) { random().seed(seed); }
  void SetSelectedUiObject(GameObject* object);

  // A value a configured field of a type takes when a component of it is created, before the
  // values of its scene file (settings kept in configuration files rather than in scenes).
  // Throws FieldError when the value does not fit the field.
  void AddFieldDefault(const std::string& type, const std::string& field, const Json& value);

  // Called for each new component once its file's fields are set, before its creation step
  // (scenario overrides of configured values hook in here).
  std::function<void(Component&)> onConfigured;

 private:
  friend class World;
  friend class Lifecycle;
  friend class Transform;
  friend class GameObject;
  friend Lifecycle& LifecycleOf(World& world);
  // Whether a frame now stands still: the app is in the background, or full-screen content covers
  // a scene that pauses under it (only the unscaled clock and the platform's threads go on).
  bool standsStill() const;
  void ApplySceneLoad();
  bool LoadSceneDocument(const Json& doc, const std::string& file, const std::string& fallbackName, int buildIndex);
  GameObject* InstantiateDocument(const Json& doc, const std::string& file, const std::string& name, GameObject* parent);

  std::filesystem::path assetFolder_;
  Assets assets_;
  std::shared_ptr<SceneCatalog> catalog_;
  // Objects, components and their steps; emptied first when the world goes, so that destroy
  // steps still find every service of the world.
  std::unique_ptr<Lifecycle> lifecycle_;

  int pendingLoad_ = -1;
  std::filesystem::path pendingFile_;  // a scene outside the build, by name
  // The active scene stands still while full-screen content covers the game (its setting
  // "pauseUnderFullScreenContent": a level must not move unseen under an ad).
  bool pauseWhenCovered_ = false;

  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  uint64_t frameCount_ = 0;
  uint64_t treeVersion_ = 0;
  uint64_t transformStamp_ = 0;  // counts transform changes: each change's stamp (Transform::version)
  std::vector<Handle<GameObject>> movedTransforms_;

  Scheduler scheduler_;
  MainThreadQueue mainThread_;
  std::unique_ptr<PhysicsHook> physics_;
  std::vector<FrameSyncedWorker*> workers_;
  std::unique_ptr<EventSystem> events_;
  std::unique_ptr<Keyboard> keyboard_;
};

}  // namespace engine
