#pragma once
// Inside the vehicle package: the Bullet raycaster of the wheels.
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletDynamicsCommon.h>

namespace vehicle {

// The closest object hit on the segment that is neither a trigger nor `skip`; null when none.
const btCollisionObject* CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                                 const btCollisionObject* skip, btVector3& point, btVector3& normal, btScalar& fraction);

// Wheel rays that pass through trigger zones and the bus's own body.
class SkipTriggersRaycaster : public btVehicleRaycaster {
 public:
  SkipTriggersRaycaster(btCollisionWorld* world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  btCollisionWorld* world_;
  const btCollisionObject* chassis_;
};

}  // namespace vehicle
