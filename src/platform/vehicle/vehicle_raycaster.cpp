#include "vehicle_raycaster.h"

#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "physics/bullet_access.h"
#include "raycast_internal.h"
#include "vehicle.h"

namespace vehicle {

namespace {

// Some margin (m) around the box of a step's wheel rays, against rounding: a wider box only
// gathers more objects to test, never a different hit.
constexpr btScalar kGatherMargin = 0.01f;

// Whether a ray may stop at `object`: never `skip`, and only what `stopsAt` accepts.
bool Stops(const btCollisionObject* object, const btCollisionObject* skip, WheelRaycaster::StopsAt stopsAt) {
  return object != skip && (stopsAt == nullptr || stopsAt(*object));
}

// The closest box along a ray: every collider of the physics layer is a box (alone, or a child
// of a body's compound shape), so the ray is tested against each box's faces directly, which
// is exact and far cheaper than Bullet's general convex cast. Any other shape goes through
// Bullet's own single-object ray test.
struct BoxRay : btBroadphaseRayCallback {
  btVector3 from, to;
  const btCollisionObject* skip;
  WheelRaycaster::StopsAt stopsAt;
  btScalar fraction = 1;
  btVector3 normal{0, 1, 0};
  const btCollisionObject* hit = nullptr;

  BoxRay(const btVector3& f, const btVector3& t, const btCollisionObject* s, WheelRaycaster::StopsAt stops)
      : from(f), to(t), skip(s), stopsAt(stops) {
    btVector3 d = to - from;
    btVector3 dir = d.fuzzyZero() ? btVector3(0, -1, 0) : d.normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? BT_LARGE_FLOAT : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0;
    }
    m_lambda_max = dir.dot(d);
  }

  // The ray against a box of half extents `h` placed at `t`: where it enters, if it does.
  void TestBox(const btCollisionObject* object, const btTransform& t, const btVector3& h) {
    btTransform inverse = t.inverse();
    btVector3 a = inverse * from, b = inverse * to;
    btVector3 d = b - a;
    btScalar enter = 0, leave = fraction;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      if (btFabs(d[i]) < btScalar(1e-12)) {
        if (a[i] < -h[i] || a[i] > h[i]) return;
        continue;
      }
      btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) {
        enter = t0;
        axis = i;
      }
      leave = std::min(leave, t1);
      if (enter > leave) return;
    }
    // A ray that starts inside a box does not hit it, as with Bullet's own ray test.
    if (axis < 0 || enter >= fraction) return;
    fraction = enter;
    btVector3 local(0, 0, 0);
    local[axis] = d[axis] > 0 ? -1 : 1;
    normal = t.getBasis() * local;
    hit = object;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (Stops(object, skip, stopsAt)) Test(object);
    return true;
  }

  void Test(const btCollisionObject* object) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      TestBox(object, object->getWorldTransform(), static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
    } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        if (child->getShapeType() == BOX_SHAPE_PROXYTYPE)
          TestBox(object, object->getWorldTransform() * compound->getChildTransform(i),
                  static_cast<const btBoxShape*>(child)->getHalfExtentsWithMargin());
      }
    } else {
      btCollisionWorld::ClosestRayResultCallback single(from, to);
      btTransform rayFrom(btQuaternion::getIdentity(), from), rayTo(btQuaternion::getIdentity(), to);
      btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(object),
                                      const_cast<btCollisionShape*>(shape), object->getWorldTransform(), single);
      if (single.hasHit() && single.m_closestHitFraction < fraction) {
        fraction = single.m_closestHitFraction;
        normal = single.m_hitNormalWorld.normalized();
        hit = object;
      }
    }
  }
};

// The objects a wheel ray may stop at whose bounds meet a box, in the broadphase's order.
struct Near : btBroadphaseAabbCallback {
  const btCollisionObject* skip;
  WheelRaycaster::StopsAt stopsAt;
  std::vector<const btCollisionObject*>& out;
  Near(const btCollisionObject* s, WheelRaycaster::StopsAt stops, std::vector<const btCollisionObject*>& o)
      : skip(s), stopsAt(stops), out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (Stops(object, skip, stopsAt)) out.push_back(object);
    return true;
  }
};

}  // namespace

bool StopsWheels(const btCollisionObject& object) {
  return !physics::BulletAccess::IsTrigger(object) && physics::BulletAccess::Layer(object) != kPropLayer;
}

bool StopsCamera(const btCollisionObject& object) {
  return StopsWheels(object) && physics::BulletAccess::Layer(object) != kStreetLayer;
}

void WheelRaycaster::Gather(const btRaycastVehicle& vehicle) {
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (int i = 0; i < vehicle.getNumWheels(); ++i) {
    const btWheelInfo& w = vehicle.getWheelInfo(i);
    const btVector3& from = w.m_chassisConnectionPointCS;
    btVector3 to = from + w.m_wheelDirectionCS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
    lo.setMin(from);
    lo.setMin(to);
    hi.setMax(from);
    hi.setMax(to);
  }
  btVector3 worldLo, worldHi;
  btTransformAabb(lo, hi, kGatherMargin, vehicle.getChassisWorldTransform(), worldLo, worldHi);
  near_.clear();
  Near near(chassis_, stopsAt_, near_);
  world_->getBroadphase()->aabbTest(worldLo, worldHi, near);
  gathered_ = true;
}

void WheelRaycaster::Release() {
  gathered_ = false;
  near_.clear();
}

const btCollisionObject* CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                                 const btCollisionObject* skip, bool (*stopsAt)(const btCollisionObject&),
                                 btVector3& point, btVector3& normal, btScalar& fraction) {
  BoxRay ray(from, to, skip, stopsAt);
  world.getBroadphase()->rayTest(from, to, ray);
  if (ray.hit == nullptr) return nullptr;
  fraction = ray.fraction;
  point = from.lerp(to, fraction);
  normal = ray.normal;
  return ray.hit;
}

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  BoxRay ray(from, to, chassis_, stopsAt_);
  if (gathered_) {
    for (const btCollisionObject* object : near_) ray.Test(object);
  } else {
    world_->getBroadphase()->rayTest(from, to, ray);
  }
  if (ray.hit == nullptr) return nullptr;
  result.m_hitPointInWorld = from.lerp(to, ray.fraction);
  result.m_hitNormalInWorld = ray.normal;
  result.m_distFraction = ray.fraction;
  // The raycast vehicle only needs to know that something was hit; friction acts against a
  // fixed ground, as Bullet's own raycaster does.
  return const_cast<btCollisionObject*>(ray.hit);
}

bool CastPastTriggers(engine::World& world, const engine::Vec3& from, const engine::Vec3& to,
                      const physics::Rigidbody* ignore, engine::Vec3* hitPoint) {
  physics::PhysicsWorld& physics = physics::PhysicsWorld::For(world);
  btDiscreteDynamicsWorld& bullet = physics::BulletAccess::World(physics);
  const btCollisionObject* skip = ignore ? physics::BulletAccess::Body(physics, *ignore) : nullptr;
  btVector3 point, normal;
  btScalar fraction;
  // Moving bodies' bounds are those of the last step; good enough for a camera.
  if (CastRay(bullet, btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z), skip, &StopsCamera, point, normal,
              fraction) == nullptr)
    return false;
  if (hitPoint != nullptr) *hitPoint = {point.x(), point.y(), point.z()};
  return true;
}

}  // namespace vehicle
