#include "physics.h"

namespace physics {

void RegisterTypes() {
  engine::Register<Rigidbody>("Rigidbody");
  engine::Register<BoxCollider>("BoxCollider");
}

bool Linecast(engine::World& world, const engine::Vec3& from, const engine::Vec3& to, RaycastHit* hit, unsigned layerMask) {
  return PhysicsWorld::For(world).Linecast(from, to, hit, layerMask);
}

}  // namespace physics
