#pragma once
// Colliders: box shapes on objects, solid or triggers. A collider belongs to the rigid body on
// its object or nearest ancestor; without one it is static. It follows its object's transform:
// moving a static collider's object (or a kinematic body's) by code moves it in the physics
// world before the next step. Scale is read when the collider joins the world.
#include "engine/engine.h"

namespace physics {

class Rigidbody;

class Collider : public engine::Component {
 public:
  bool isTrigger = false;
  engine::Vec3 center;

  void OnEnable() override;
  void OnDisable() override;
  // The rigid body it moves with, if any (itself or the nearest ancestor's).
  Rigidbody* attachedRigidbody() const;
  // Half extents in world units, and the centre in world space.
  virtual engine::Vec3 WorldHalfExtents() const = 0;
  engine::Vec3 WorldCenter() const;
  uint64_t physicsId() const { return id_; }

 private:
  friend class PhysicsWorld;
  uint64_t id_ = 0;  // registration order, which fixes the order of events
};

class BoxCollider : public Collider {
 public:
  engine::Vec3 size{1, 1, 1};

  engine::Vec3 WorldHalfExtents() const override;

  template <class B>
  static void Describe(B& t) {
    t.Field("isTrigger", &BoxCollider::isTrigger);
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
  }
};

// Scale of an object in the world, as the product of its and its ancestors' scales.
engine::Vec3 LossyScale(const engine::GameObject& object);

}  // namespace physics
