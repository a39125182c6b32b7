/*
 * Passes a body's registration, velocity and sleep queries on to the physics world of its own
 * World, which the first such call creates if need be.
 */
#include "rigidbody.h"

#include "physics_world.h"

namespace physics {

void Rigidbody::OnEnable() { PhysicsWorld::For(world()).Add(*this); }
void Rigidbody::OnDisable() { PhysicsWorld::For(world()).Remove(*this); }

engine::Vec3 Rigidbody::velocity() const { return PhysicsWorld::For(world()).VelocityOf(*this, false); }
void Rigidbody::SetVelocity(const engine::Vec3& v) { PhysicsWorld::For(world()).SetVelocityOf(*this, v, false); }
void Rigidbody::SetAngularVelocity(const engine::Vec3& v) { PhysicsWorld::For(world()).SetVelocityOf(*this, v, true); }

bool Rigidbody::sleeping() const { return PhysicsWorld::For(world()).Sleeping(*this); }

void Rigidbody::ResetVelocity() {
  SetVelocity({});
  SetAngularVelocity({});
}

void Rigidbody::SetKinematic(bool kinematic) {
  // Setting the same value again must not cost the body a rebuild.
  if (isKinematic == kinematic) return;
  isKinematic = kinematic;
  // Changed takes registered bodies only, and OnDisable has removed a disabled one, so there just
  // the flag is stored.
  if (isActiveAndEnabled()) PhysicsWorld::For(world()).Changed(*this);
}

}  // namespace physics
