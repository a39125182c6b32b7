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
// How deep `body`'s solid colliders, moved by `offset`, would sink into other solid colliders
// (metres, 0 when clear): a move that code makes by hand can be checked before it is made.
float Penetration(engine::World& world, const Rigidbody& body, const engine::Vec3& offset);
}  // namespace physics
