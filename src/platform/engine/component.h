#pragma once
// Component: the unit of game behaviour attached to a GameObject. The engine calls its steps in
// the frame order of World::Frame; game code overrides the steps it needs. A type that does not
// override a per-frame step costs nothing in that phase of the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "handle.h"
#include "routine.h"

namespace physics {
class Collider;
struct Collision;
}  // namespace physics

namespace engine {

class GameObject;
class Transform;
class World;
struct TypeInfo;
struct OperationInfo;
struct RoutineState;
struct InvokeState;

using RoutineId = uint64_t;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  // Steps called by the engine only.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics events, delivered after the physics step to every living component of the objects
  // involved (enabled or not), each with the other side.
  virtual void OnCollisionEnter(const physics::Collision&) {}
  virtual void OnTriggerEnter(physics::Collider&) {}

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  const TypeInfo& Type() const { return *type_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  // False from the moment the component or its object is removed.
  bool IsAlive() const { return !removed_; }

  template <class T = Component>
  Handle<T> Self() {
    return Handle<T>(std::static_pointer_cast<T>(shared_from_this()));
  }
  template <class T>
  T* GetComponent() const;

  // Delayed calls of this component's operations by name, in seconds of scaled game time. They go
  // on while the object is inactive; removing the object cancels them.
  void Invoke(std::string_view operation, double delaySeconds);
  void InvokeRepeating(std::string_view operation, double delaySeconds, double repeatSeconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);

  RoutineId StartCoroutine(Routine routine);
  void StopAllCoroutines();
  size_t RunningRoutines() const { return routines_.size(); }

 private:
  friend class Lifecycle;
  friend class GameObject;
  friend class Scheduler;
  friend const char* HandleTypeName(const Component& component);

  GameObject* owner_ = nullptr;  // the owner holds this component; it outlives it
  const TypeInfo* type_ = nullptr;
  uint64_t creationSeq_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool inStartQueue_ = false;
  bool removed_ = false;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<std::shared_ptr<InvokeState>> invokes_;
};

// The type name a handle keeps of its target (handle.h).
const char* HandleTypeName(const Component& component);

}  // namespace engine
