/*
 * Registers the component types by name and forwards line casts and penetration queries to the
 * physics world that PhysicsWorld::For finds or creates.
 */
#include "physics.h"

namespace physics {

void RegisterTypes() {
  engine::Register<Rigidbody>("Rigidbody");
  engine::Register<BoxCollider>("BoxCollider");
}

bool Linecast(engine::World& world, const engine::Vec3& from, const engine::Vec3& to, RaycastHit* hit, unsigned layerMask) {
  return PhysicsWorld::For(world).Linecast(from, to, hit, layerMask);
}

float Penetration(engine::World& world, const Rigidbody& body, const engine::Vec3& offset) {
  return PhysicsWorld::For(world).Penetration(body, offset);
}

}  // namespace physics
