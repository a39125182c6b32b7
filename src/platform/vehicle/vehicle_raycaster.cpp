#include "vehicle_raycaster.h"

#include <btBulletDynamicsCommon.h>

#include "physics/bullet_access.h"
#include "raycast_internal.h"

namespace vehicle {

namespace {

struct SkippingCallback : btCollisionWorld::ClosestRayResultCallback {
  const btCollisionObject* skip;
  SkippingCallback(const btVector3& from, const btVector3& to, const btCollisionObject* s)
      : ClosestRayResultCallback(from, to), skip(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == skip || physics::BulletAccess::IsTrigger(*object)) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
};

}  // namespace

const btCollisionObject* CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                                 const btCollisionObject* skip, btVector3& point, btVector3& normal, btScalar& fraction) {
  SkippingCallback callback(from, to, skip);
  world.rayTest(from, to, callback);
  if (!callback.hasHit()) return nullptr;
  point = callback.m_hitPointWorld;
  normal = callback.m_hitNormalWorld;
  normal.safeNormalize();
  fraction = callback.m_closestHitFraction;
  return callback.m_collisionObject;
}

void* SkipTriggersRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  btScalar fraction = 1;
  const btCollisionObject* hit = CastRay(*world_, from, to, chassis_, result.m_hitPointInWorld, result.m_hitNormalInWorld,
                                         fraction);
  if (hit == nullptr) return nullptr;
  result.m_distFraction = fraction;
  // The raycast vehicle only needs to know that something was hit; friction acts against a
  // fixed ground, as Bullet's own raycaster does.
  return const_cast<btCollisionObject*>(hit);
}

bool CastPastTriggers(engine::World& world, const engine::Vec3& from, const engine::Vec3& to,
                      const physics::Rigidbody* ignore, engine::Vec3* hitPoint) {
  physics::PhysicsWorld& physics = physics::PhysicsWorld::For(world);
  btDiscreteDynamicsWorld& bullet = physics::BulletAccess::World(physics);
  const btCollisionObject* skip = ignore ? physics::BulletAccess::Body(physics, *ignore) : nullptr;
  btVector3 point, normal;
  btScalar fraction;
  // Moving bodies' bounds are those of the last step; good enough for a camera.
  if (CastRay(bullet, btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z), skip, point, normal, fraction) ==
      nullptr)
    return false;
  if (hitPoint != nullptr) *hitPoint = {point.x(), point.y(), point.z()};
  return true;
}

}  // namespace vehicle
