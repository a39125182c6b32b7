#pragma once
// Inside the vehicle package: the Bullet raycaster of the wheels.
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace vehicle {

// The closest object hit on the segment that is neither a trigger, a light prop nor `skip`;
// null when none.
const btCollisionObject* CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                                 const btCollisionObject* skip, btVector3& point, btVector3& normal, btScalar& fraction);

// Wheel rays that pass through trigger zones, light props and the bus's own body.
class SkipTriggersRaycaster : public btVehicleRaycaster {
 public:
  SkipTriggersRaycaster(btCollisionWorld* world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

  // The wheels of one step share one broadphase query: the solid objects whose bounds meet the
  // box from `min` to `max` are gathered, and the rays until Release are tested against those
  // alone. Every such ray must lie inside the box.
  void Gather(const btVector3& min, const btVector3& max);
  void Release();

 private:
  btCollisionWorld* world_;
  const btCollisionObject* chassis_;
  bool gathered_ = false;
  std::vector<const btCollisionObject*> near_;
};

}  // namespace vehicle
