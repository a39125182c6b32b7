#pragma once
// GameObject: a named node of a scene with a tag, a layer, an active flag, a transform, ordered
// children and components.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "component.h"
#include "handle.h"
#include "math.h"

namespace engine {

class EngineWorld;
class World;
struct TypeInfo;

class Transform {
 public:
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; Touch(); }
  void SetLocalRotation(const Quat& q) { localRotation_ = q; Touch(); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Quat::FromEuler(e)); }
  void SetLocalScale(const Vec3& s) { localScale_ = s; Touch(); }
  // Both at once: one change for followers.
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = q;
    Touch();
  }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotation().ToEuler(); }
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  void SetEulerAngles(const Vec3& e) { SetRotation(Quat::FromEuler(e)); }
  // Both at once: one change for followers.
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
  // Turns the forward axis (+z) towards a world point, keeping the object level (no roll). A
  // point straight at the object leaves the rotation as it is.
  void LookAt(const Vec3& worldTarget);

  // The size of a user-interface element (images take their sprite's native size).
  const Vec2& sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vec2& s) {
    sizeDelta_ = s;
    Touch();  // a follower of the layout sees the change
  }

  // Changes with every change of this transform or of an ancestor's, so that followers (the
  // physics world, the layout) can tell that a position was moved by code. A change stamps only
  // the transform changed, with the world's change counter, and a read takes the newest stamp on
  // the way up: moving an object costs the same however many objects hang below it (a bus's
  // parts, a panel's widgets).
  uint64_t version() const;

  GameObject& gameObject() const { return *owner_; }

 private:
  friend class GameObject;
  void Touch();
  static void ListWatched(GameObject& object, EngineWorld& world);
  Vec3 LocalPositionFor(const Vec3& world) const;
  Quat LocalRotationFor(const Quat& world) const;
  GameObject* owner_ = nullptr;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  Vec2 sizeDelta_;
  uint64_t version_ = 0;  // the world's change counter at this transform's last change
};

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(World& world, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  // Child by position; null past the end.
  GameObject* GetChild(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  GameObject* FindChild(std::string_view name) const;
  // Moves this object under `parent` (null: a root of its scene), keeping its local transform.
  void SetParent(GameObject* parent);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->removed_)
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (!c->removed_)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  Component* GetComponent(const TypeInfo& type) const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  // Adds a component of a described type; an active object runs its creation and enable steps now.
  Component* AddComponent(const TypeInfo& type);
  template <class T>
  T* AddComponent();

  bool IsAlive() const { return !removed_; }
  Handle<GameObject> handle() { return Handle<GameObject>(shared_from_this()); }
  World& world() const { return *world_; }
  // The path from the scene root, "Canvas/Panel/Button".
  std::string Path() const;

 private:
  friend class EngineWorld;
  friend class Lifecycle;
  friend class Transform;
  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set by the world when the object enters a scene
  bool removed_ = false;
  bool transformWatched_ = false;  // a follower wants to hear when it moves (EngineWorld::WatchTransform)
  int watchedBelow_ = 0;           // watched objects among its descendants
  bool movedListed_ = false;       // on the world's list of watched objects that moved
  int scene_ = 0;  // the world's scene slot of the root
  GameObject* parent_ = nullptr;  // the parent owns this object, so it outlives the link
  Transform transform_;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

// The type name a handle keeps of its target (handle.h).
inline const char* HandleTypeName(const GameObject&) { return "GameObject"; }

// The object at a path ("Canvas/Panel/Button") whose first name is one of `roots`; null when none.
GameObject* FindByPath(const std::vector<GameObject*>& roots, std::string_view path);

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

inline uint64_t Transform::version() const {
  uint64_t v = version_;
  for (const GameObject* o = owner_->parent_; o != nullptr; o = o->parent_) v = std::max(v, o->transform_.version_);
  return v;
}

inline Transform& Component::transform() const { return owner_->transform(); }
inline World& Component::world() const { return owner_->world(); }

}  // namespace engine
