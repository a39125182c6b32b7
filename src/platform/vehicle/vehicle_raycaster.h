#pragma once
// Ray casts of the vehicle package straight on the physics world's Bullet side: they skip
// trigger colliders and one body (the bus's own), which the physics layer's line cast cannot.
#include "engine/engine.h"
#include "physics/physics.h"

class btVehicleRaycaster;
class btDynamicsWorld;
class btCollisionObject;

namespace vehicle {

// The first surface that blocks the chase camera's sight on the segment from `from` to `to`,
// skipping triggers, light props (kPropLayer), street furniture (kStreetLayer) and `ignore`'s
// colliders; false when nothing blocks it.
bool CastPastTriggers(engine::World& world, const engine::Vec3& from, const engine::Vec3& to,
                      const physics::Rigidbody* ignore, engine::Vec3* hitPoint);

}  // namespace vehicle
