/*
 * Registers colliders with their world's physics as they are enabled and disabled, and derives
 * their world-space size and centre from the transform and the scales of the ancestors.
 */
#include "collider.h"

#include <cmath>

#include "physics_world.h"
#include "rigidbody.h"

namespace physics {

engine::Vec3 LossyScale(const engine::GameObject& object) {
  engine::Vec3 s = object.transform().localScale();
  // Signs are dropped at the end: scales of 2 and -3 give 6, so a box of size 1 has a half extent
  // of 3.
  for (const engine::GameObject* p = object.parent(); p != nullptr; p = p->parent()) s = s.Scaled(p->transform().localScale());
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

void Collider::OnEnable() { PhysicsWorld::For(world()).Add(*this); }
void Collider::OnDisable() { PhysicsWorld::For(world()).Remove(*this); }

Rigidbody* Collider::attachedRigidbody() const {
  for (const engine::GameObject* o = &gameObject(); o != nullptr; o = o->parent()) {
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    // A disabled body is passed over and the search goes on upwards.
    if (rb != nullptr && rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

engine::Vec3 Collider::WorldCenter() const {
  const engine::Transform& t = transform();
  return t.position() + t.rotation().Rotate(center.Scaled(LossyScale(gameObject())));
}

engine::Vec3 BoxCollider::WorldHalfExtents() const { return size.Scaled(LossyScale(gameObject())) * 0.5f; }

}  // namespace physics
