/*
 * Implements the object tree and the transforms on it. Transforms hold local values; world
 * position and rotation are worked out on each call by walking up the parents, and the world
 * setters convert back to local values. Touch stamps a changed transform and queues the watched
 * objects at or below it, while activation, reparenting and attaching components are handed to the
 * world's lifecycle. Removed children and components can still be in their lists, so lookups skip
 * them.
 */
#include "game_object.h"

#include <cmath>

#include "engine_world.h"
#include "lifecycle.h"
#include "type_registry.h"

namespace engine {

// A change stamps this transform; the watched objects at or below it are listed once until the
// list is taken (the walk goes only where some are).
void Transform::Touch() {
  EngineWorld& world = EngineWorld::Of(*owner_->world_);
  // Only this transform gets a new stamp; its children keep theirs, although their world positions
  // may have changed.
  version_ = ++world.transformStamp_;
  const GameObject& o = *owner_;
  if (o.transformWatched_ || o.watchedBelow_ > 0) [[unlikely]] ListWatched(*owner_, world);
}

// movedListed_ keeps an object that moves several times to one entry, yet the walk still goes
// below it, since a descendant may not be listed. A branch whose watchedBelow_ is 0 is skipped
// whole, so that count must be right.
void Transform::ListWatched(GameObject& object, EngineWorld& world) {
  if (object.transformWatched_ && !object.movedListed_) {
    object.movedListed_ = true;
    world.movedTransforms_.push_back(object.handle());
  }
  if (object.watchedBelow_ > 0)
    for (const auto& child : object.children_)
      if (child->transformWatched_ || child->watchedBelow_ > 0) ListWatched(*child, world);
}

// Applies each parent's scale, then rotation, then offset, nearest parent first. A local (1, 0, 0)
// under an unrotated root at (10, 0, 0) with scale 2 gives (12, 0, 0).
Vec3 Transform::position() const {
  Vec3 p = localPosition_;
  for (const GameObject* o = owner_->parent(); o != nullptr; o = o->parent()) {
    const Transform& t = o->transform();
    p = t.localRotation_.Rotate(p.Scaled(t.localScale_)) + t.localPosition_;
  }
  return p;
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  // Parents multiply on the left; quaternion products depend on order.
  for (const GameObject* o = owner_->parent(); o != nullptr; o = o->parent()) q = o->transform().localRotation_ * q;
  return q;
}

// Takes off the parent's world position and rotation, then divides by the ancestors' scales
// multiplied together. In the example of position(), 12 becomes 2 and then 1.
Vec3 Transform::LocalPositionFor(const Vec3& world) const {
  GameObject* parent = owner_->parent();
  if (parent == nullptr) return world;
  const Transform& pt = parent->transform();
  Vec3 local = pt.rotation().Inverse().Rotate(world - pt.position());
  Vec3 s = pt.localScale_;
  for (GameObject* o = parent->parent(); o != nullptr; o = o->parent()) s = s.Scaled(o->transform().localScale_);
  // An axis scaled to zero yields 0 instead of an infinity or NaN.
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z)};
}

Quat Transform::LocalRotationFor(const Quat& world) const {
  GameObject* parent = owner_->parent();
  return parent == nullptr ? world : parent->transform().rotation().Inverse() * world;
}

void Transform::SetPosition(const Vec3& world) { SetLocalPosition(LocalPositionFor(world)); }

void Transform::SetRotation(const Quat& world) { SetLocalRotation(LocalRotationFor(world)); }

void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
  // Both conversions read only the parents, so neither disturbs the other, and one Touch covers
  // both.
  localPosition_ = LocalPositionFor(position);
  localRotation_ = LocalRotationFor(rotation);
  Touch();
}

void Transform::LookAt(const Vec3& worldTarget) {
  Vec3 d = worldTarget - position();
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // A target at the object's own position gives no direction, so the rotation stays.
  if (d.Length() < 1e-6f) return;
  constexpr float kRadToDeg = 57.29577951308232f;
  // Yaw about +y from +z towards +x; a positive pitch about +x looks down.
  float yaw = std::atan2(d.x, d.z) * kRadToDeg;
  // For a target one unit ahead and one up, atan2 gives 45 and the pitch becomes -45, looking up.
  float pitch = -std::atan2(d.y, flat) * kRadToDeg;
  SetEulerAngles({pitch, yaw, 0});
}

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  transform_.owner_ = this;
}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
  name_ = std::move(name);
  ++EngineWorld::Of(*world_).treeVersion_;
}

void GameObject::SetTag(std::string tag) {
  tag_ = std::move(tag);
  ++EngineWorld::Of(*world_).treeVersion_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || removed_) return;
  activeSelf_ = active;
  LifecycleOf(*world_).ActivationChanged(*this);
}

// Searches direct children only; among equal names the first one not removed wins.
GameObject* GameObject::FindChild(std::string_view name) const {
  for (const auto& c : children_)
    if (!c->removed_ && c->name_ == name) return c.get();
  return nullptr;
}

void GameObject::SetParent(GameObject* parent) {
  if (parent == parent_ || parent == this || removed_) return;
  for (GameObject* p = parent; p != nullptr; p = p->parent_)
    if (p == this) return;  // would make a cycle
  LifecycleOf(*world_).Reparent(*this, parent);
  // World position and rotation depend on the parents, so a new parent counts as a transform
  // change even when the local values stay the same.
  transform_.Touch();
  LifecycleOf(*world_).ActivationChanged(*this);
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (!c->removed_ && c->type_->IsA(type)) return c.get();
  return nullptr;
}

Component* GameObject::AddComponent(const TypeInfo& type) { return LifecycleOf(*world_).Attach(*this, type, true); }

// Follows the path one name at a time: "A/B/C" takes root A, its child B, then C. If that fails,
// the next root named A is tried, but below a root only the first matching child is followed.
GameObject* FindByPath(const std::vector<GameObject*>& roots, std::string_view path) {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* root : roots) {
    if (root->name() != first) continue;
    GameObject* at = root;
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    while (at != nullptr && !rest.empty()) {
      size_t next = rest.find('/');
      at = at->FindChild(rest.substr(0, next));
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    if (at != nullptr) return at;
  }
  return nullptr;
}

std::string GameObject::Path() const {
  std::string path = name_;
  // Prepends each ancestor's name, giving the root-first form that FindByPath reads.
  for (const GameObject* p = parent_; p != nullptr; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

}  // namespace engine
