#pragma once
// The Bullet side of one Vehicle: a raycast vehicle on the chassis body of the physics world,
// rebuilt (wheel state kept) whenever the physics world rebuilds its Bullet side.
#include <memory>
#include <vector>

#include "physics/physics.h"
#include "vehicle_tune.h"

class btRigidBody;

namespace vehicle {

class VehicleWheel;

struct WheelMount {
  engine::Vec3 position;  // local to the chassis: the top of the suspension
  float radius = 0.5f;
};

struct WheelCommand {
  float engineForce = 0;  // N
  float brakeForce = 0;   // N, opposing the wheel's rolling
  float steer = 0;        // radians, positive to the right
};

struct WheelReport {
  bool grounded = false;
  float suspensionLength = 0;
  float suspensionForce = 0;  // N, what the spring pushed with in the last step
  float rotation = 0;         // radians rolled
  engine::Vec3 contactNormal{0, 1, 0};
};

class BulletVehicle {
 public:
  BulletVehicle(std::vector<WheelMount> mounts, const VehicleTune& tune, float chassisMass);
  ~BulletVehicle();

  void SetTune(const VehicleTune& tune, float chassisMass);
  // Before a step: the Bullet side brought up to date (rebuilt with the physics world, or for
  // another body). False when the body is not in the physics world or cannot move; then the
  // chassis calls below must not be made this step.
  bool Prepare(physics::PhysicsWorld& physics, const physics::Rigidbody& body);
  // The chassis's velocity, read and written straight on the Bullet side (after Prepare).
  engine::Vec3 chassisVelocity() const;
  void SetChassisVelocity(const engine::Vec3& v);
  // One step before the physics world's (after Prepare): casts the wheel rays and applies the
  // suspension, drive, brake and tyre impulses to the chassis.
  void Step(const std::vector<WheelCommand>& commands, float dt);
  // Holds a standing bus still: what the step would leave of its velocity along the ground
  // (gravity included) and its turning about the ground's normal is taken away.
  void HoldStill(float dt);
  size_t wheelCount() const { return mounts_.size(); }
  const WheelReport& report(size_t wheel) const { return reports_[wheel]; }
  // Ground normal under the wheels in contact (averaged), or up when none is.
  engine::Vec3 groundNormal() const;

 private:
  struct Impl;
  std::vector<WheelMount> mounts_;
  std::vector<WheelReport> reports_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vehicle
