#pragma once
// Inside the vehicle package: the Bullet raycaster of the wheels.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace vehicle {

// Whether a wheel ray of the package stops at an object: it passes through trigger zones and
// light props.
bool StopsWheels(const btCollisionObject& object);

// Whether the chase camera's occlusion ray stops at an object: as a wheel's, and it passes street
// furniture too.
bool StopsCamera(const btCollisionObject& object);

// The closest object hit on the segment that `stopsAt` accepts and that is not `skip`; null when
// none.
const btCollisionObject* CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                                 const btCollisionObject* skip, bool (*stopsAt)(const btCollisionObject&),
                                 btVector3& point, btVector3& normal, btScalar& fraction);

// Wheel rays tested exactly against the boxes they may stop at (every collider of the physics
// layer is a box): never the chassis itself, and only objects `stopsAt` accepts (every other
// object when it is null).
class WheelRaycaster : public btVehicleRaycaster {
 public:
  using StopsAt = bool (*)(const btCollisionObject& object);
  WheelRaycaster(btCollisionWorld* world, const btCollisionObject* chassis, StopsAt stopsAt)
      : world_(world), chassis_(chassis), stopsAt_(stopsAt) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

  // The wheels of one step of `vehicle` share one broadphase query: the objects whose bounds
  // meet the box of all its wheel rays (from each connection point along its suspension, rest
  // length plus radius, as the raycast vehicle casts them) are gathered, and the rays until
  // Release are tested against those alone. The box is found from the chassis's pose, without
  // the wheels' poses, which the vehicle works out itself in its step.
  void Gather(const btRaycastVehicle& vehicle);
  void Release();

 private:
  btCollisionWorld* world_;
  const btCollisionObject* chassis_;
  StopsAt stopsAt_;
  bool gathered_ = false;
  std::vector<const btCollisionObject*> near_;
};

}  // namespace vehicle
