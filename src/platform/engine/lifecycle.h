#pragma once
// The lifecycle of objects and components: the object trees of the loaded scenes, the lists of
// components with a per-frame hook, the start queue, the removal queues, and the activation,
// enable and destroy steps.
//
// Internal to the engine. Only GameObject, Component, the world and the scene loader include
// this header; game code gets the same behaviour through GameObject, Component and World, which
// keep the rules of EngineWorld::Frame. Each entry point says when it may be called: "any time" means on
// the main thread, in any step of a frame or between frames; a phase number is one of the
// phases of EngineWorld::Frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "json_reader.h"
#include "type_registry.h"

namespace engine {

class Component;
class GameObject;
class EngineWorld;
class World;
struct FieldInfo;
struct TypeInfo;

class Lifecycle {
 public:
  // The scene slot of the objects kept alive across scene loads.
  static constexpr int kKeptScene = -1;

  explicit Lifecycle(EngineWorld& world);
  ~Lifecycle();
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  // --- the object trees
  // Any time. A new object under `parent` (taking its activity), or a root of the active scene.
  GameObject* CreateObject(std::string name, GameObject* parent);
  // Any time. Roots of the active scene, then the kept-alive roots; removed ones left out.
  std::vector<GameObject*> Roots() const;
  // Any time. Every living object, depth first in hierarchy order; `visit` may add objects.
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;
  // Any time. The scene slot the objects of a document created under `parent` belong to.
  int SlotFor(const GameObject* parent) const;

  // --- changes asked for by objects and components
  // Any time (GameObject::SetActive, SetParent). Settles the activity of the object's subtree,
  // then runs the enable or disable steps of what changed, in hierarchy order.
  void ActivationChanged(GameObject& object);
  // Any time (Component::SetEnabled). Runs the enable or disable step when the component's
  // effective state changed; a first enable queues its start step.
  void EnabledChanged(Component& component);
  // Any time. A new component of `type` with the configured defaults applied; it joins the hook
  // lists now, or after the phase that is running. With `runSteps`, an active object runs its
  // creation and enable steps at once.
  Component* Attach(GameObject& object, const TypeInfo& type, bool runSteps);
  // Any time (GameObject::SetParent, which rules out cycles). Moves the object under `parent`,
  // or to the roots of the active scene; the caller settles the activity afterwards.
  void Reparent(GameObject& object, GameObject* parent);
  // Any time. Removed at once (no longer alive, its delayed calls and routines cancelled);
  // destroyed by the next DestroyPending.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Any time. Moves a root of the active scene to the kept-alive roots.
  void KeepAcrossLoads(GameObject& object);
  // Any time: Instantiate during a step, scene loads in phase 1. Creates the objects of a scene
  // or template document under `parent` (null: roots of the active scene), sets their fields,
  // then runs their creation and enable steps. Throws std::runtime_error naming the file, the
  // object and the field; nothing of a broken document stays. See scene_loader.cpp.
  std::vector<GameObject*> Spawn(const Json& doc, const std::string& file, GameObject* parent);

  // A value a configured field of a type takes when a component of it is created. Any time.
  void AddFieldDefault(const TypeInfo& type, const FieldInfo& field, Json value);

  // --- the phases of EngineWorld::Frame, called from there only
  void RunStartPhase();       // phase 3
  void RunFixedStep();        // phase 4, once per fixed step, before the physics step
  void RunUpdate();           // phase 5
  void RunLateUpdate();       // phase 8
  // Phase 8 after the late step, and before a scene load takes effect: destroys what was
  // removed, running the disable and destroy steps; removals made by them are settled too.
  void DestroyPending();
  // Phase 1 only (or between frames, for a scene given as text): every root of the active
  // scene is removed and destroyed, and a new active scene slot begins, for the objects of the
  // scene being loaded.
  void UnloadActiveScene();
  // World destruction only: every object is destroyed, as at the end of a run of the game.
  void DestroyAll();

 private:
  struct PendingComponent {
    Component* component;
    const Json* fields;
    GameObject* object;
  };
  struct FieldDefault {
    const TypeInfo* type;
    const FieldInfo* field;
    Json value;
  };

  // The scene loader's steps (scene_loader.cpp).
  void CreateTree(const Json& node, GameObject* parent, const std::string& file, std::vector<GameObject*>& created,
                  std::vector<PendingComponent>& pending);

  template <void (Component::*Step)()>
  void RunStep(std::vector<Component*>& list, const char* name);
  void MergeAttached();
  void DestroyNow(std::vector<std::shared_ptr<GameObject>>& doomed);
  void MarkRemoved(GameObject& object);
  void RunEnableSteps(GameObject& object);
  void Unlink(GameObject& object);
  // The scene slot of an object and its descendants.
  void SetSceneSlot(GameObject& object, int slot);
  void PurgeRemoved();

  EngineWorld& world_;
  int activeSlot_ = 0;
  std::vector<std::shared_ptr<GameObject>> sceneRoots_;
  std::vector<std::shared_ptr<GameObject>> keptRoots_;
  std::vector<FieldDefault> fieldDefaults_;
  std::vector<Component*> fixedList_, updateList_, lateList_;
  std::vector<Component*> attachedDuringPhase_;
  bool inPhase_ = false;
  bool compactAfterPhase_ = false;  // a hook list holds empty slots left during a step
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingDestroyComponents_;
  bool purgeNeeded_ = false;
  uint64_t nextCreationSeq_ = 0;
};

// The lifecycle of a world, for the engine's own object, component and loader code.
Lifecycle& LifecycleOf(World& world);

}  // namespace engine
