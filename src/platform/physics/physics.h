#pragma once
// What game code may use of physics: rigid bodies, box colliders, collision and trigger
// entries, line casts.
#include "collider.h"
#include "collision.h"
#include "physics_world.h"
#include "rigidbody.h"

namespace physics {
void RegisterTypes();
// A line cast in `world`'s physics world.
bool Linecast(engine::World& world, const engine::Vec3& from, const engine::Vec3& to, RaycastHit* hit,
              unsigned layerMask = ~0u);
}  // namespace physics
