/*
 * Runs a wheeled chassis on Bullet's raycast vehicle. Each step writes the wheel commands into
 * Bullet's wheels, lets Bullet apply suspension and friction to the chassis, then copies the
 * outcome into the reports, from which the ground normal and the standstill hold are worked out.
 * Prepare must have returned true before Step or the chassis velocity calls, since these use the
 * vehicle and body pointers it sets up without checking them.
 */
#include "bullet_vehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "physics/bullet_access.h"
#include "raycast_internal.h"

namespace vehicle {

namespace {

constexpr float kGravity = 9.81f;
// Right, up and forward are the chassis's x, y and z; the suspension pushes along up and the
// wheels roll about right.
const btVector3 kWheelDirection(0, -1, 0);
const btVector3 kWheelAxle(-1, 0, 0);

btVector3 Bt(const engine::Vec3& v) { return {v.x, v.y, v.z}; }
engine::Vec3 Vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace

struct BulletVehicle::Impl {
  VehicleTune tune;
  float mass = 1;
  btCollisionWorld* world = nullptr;
  btRigidBody* chassis = nullptr;
  uint64_t generation = 0;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;

  // Shared by Build and SetTune, so a new tune reaches existing wheels without a rebuild. The
  // force cap gives each wheel an equal share of the weight: 12000 kg on 6 wheels with a factor of
  // 3 allows 58860 N. `nWheels` must not be zero.
  void Configure(btWheelInfo& w, float nWheels) const {
    w.m_suspensionStiffness = tune.suspensionStiffness;
    w.m_wheelsDampingCompression = tune.dampingCompression;
    w.m_wheelsDampingRelaxation = tune.dampingRelaxation;
    w.m_frictionSlip = tune.frictionSlip;
    w.m_rollInfluence = tune.rollInfluence;
    w.m_suspensionRestLength1 = tune.suspensionRestLength;
    // Bullet wants the travel in centimetres, so 0.3 m becomes 30.
    w.m_maxSuspensionTravelCm = tune.suspensionTravel * 100;
    // The heaviest wheel's static share of the weight, times the factor: a loaded bus never
    // runs out of spring.
    w.m_maxSuspensionForce = mass * kGravity / nWheels * tune.suspensionForceFactor;
  }

  // Replaces the whole Bullet vehicle. The wheels' roll angles are saved first and put back by
  // index, or the wheels would jump to angle zero at a rebuild.
  void Build(const std::vector<WheelMount>& mounts, btRigidBody* body, btCollisionWorld* into) {
    std::vector<btScalar> rotation;
    if (vehicle)
      for (int i = 0; i < vehicle->getNumWheels(); ++i) rotation.push_back(vehicle->getWheelInfo(i).m_rotation);
    world = into;
    chassis = body;
    raycaster = std::make_unique<WheelRaycaster>(into, body, &StopsWheels);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = tune.suspensionStiffness;
    tuning.m_suspensionCompression = tune.dampingCompression;
    tuning.m_suspensionDamping = tune.dampingRelaxation;
    tuning.m_maxSuspensionTravelCm = tune.suspensionTravel * 100;
    tuning.m_frictionSlip = tune.frictionSlip;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, body, raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    for (size_t i = 0; i < mounts.size(); ++i) {
      // The last argument marks wheels ahead of the chassis origin as front wheels. The reference
      // holds only until the next addWheel, which may move the array.
      btWheelInfo& w = vehicle->addWheel(Bt(mounts[i].position), kWheelDirection, kWheelAxle, tune.suspensionRestLength,
                                         mounts[i].radius, tuning, mounts[i].position.z > 0);
      // The tuning above sets neither roll influence nor the force cap, so they are written here.
      Configure(w, static_cast<float>(mounts.size()));
      if (i < rotation.size()) w.m_rotation = rotation[i];
    }
  }
};

BulletVehicle::BulletVehicle(std::vector<WheelMount> mounts, const VehicleTune& tune, float chassisMass)
    : mounts_(std::move(mounts)), reports_(mounts_.size()), impl_(std::make_unique<Impl>()) {
  impl_->tune = tune;
  impl_->mass = chassisMass;
  for (size_t i = 0; i < mounts_.size(); ++i) reports_[i].suspensionLength = tune.suspensionRestLength;
}

BulletVehicle::~BulletVehicle() = default;

void BulletVehicle::SetTune(const VehicleTune& tune, float chassisMass) {
  impl_->tune = tune;
  impl_->mass = chassisMass;
  if (!impl_->vehicle) return;
  for (int i = 0; i < impl_->vehicle->getNumWheels(); ++i)
    impl_->Configure(impl_->vehicle->getWheelInfo(i), static_cast<float>(mounts_.size()));
}

// Fails on a missing body or one with zero inverse mass, which forces cannot move. The generation
// is compared as well as the pointer, because a new body may reuse an old address.
bool BulletVehicle::Prepare(physics::PhysicsWorld& physics, const physics::Rigidbody& body) {
  btDiscreteDynamicsWorld& world = physics::BulletAccess::World(physics);
  btRigidBody* chassis = physics::BulletAccess::Body(physics, body);
  if (chassis == nullptr || chassis->getInvMass() == 0) return false;
  uint64_t generation = physics::BulletAccess::Generation(physics);
  if (!impl_->vehicle || generation != impl_->generation || chassis != impl_->chassis) {
    impl_->Build(mounts_, chassis, &world);
    impl_->generation = generation;
  }
  return true;
}

engine::Vec3 BulletVehicle::chassisVelocity() const { return Vec(impl_->chassis->getLinearVelocity()); }

void BulletVehicle::SetChassisVelocity(const engine::Vec3& v) { impl_->chassis->setLinearVelocity(Bt(v)); }

// Wheels beyond the end of `commands` keep their previous inputs.
void BulletVehicle::Step(const std::vector<WheelCommand>& commands, float dt) {
  btRaycastVehicle& v = *impl_->vehicle;
  // Straight into the wheels (what applyEngineForce, setBrake and setSteeringValue write).
  for (int i = 0; i < v.getNumWheels() && static_cast<size_t>(i) < commands.size(); ++i) {
    btWheelInfo& w = v.m_wheelInfo[i];
    w.m_engineForce = commands[i].engineForce;
    // Bullet's brake is the largest impulse a wheel's rolling friction may apply in one step.
    w.m_brake = commands[i].brakeForce * dt;
    w.m_steering = commands[i].steer;
  }
  impl_->raycaster->Gather(v);
  v.updateVehicle(dt);
  impl_->raycaster->Release();
  for (int i = 0; i < v.getNumWheels(); ++i) {
    const btWheelInfo& w = v.m_wheelInfo[i];
    WheelReport& r = reports_[static_cast<size_t>(i)];
    r.grounded = w.m_raycastInfo.m_isInContact;
    r.suspensionLength = r.grounded ? w.m_raycastInfo.m_suspensionLength : impl_->tune.suspensionRestLength;
    // Bullet caps the force when applying it but stores it uncapped, so the cap is repeated here.
    r.suspensionForce = r.grounded ? std::min(w.m_wheelsSuspensionForce, w.m_maxSuspensionForce) : 0;
    r.rotation = w.m_rotation;
    r.contactNormal = r.grounded ? Vec(w.m_raycastInfo.m_contactNormalWS) : engine::Vec3{0, 1, 0};
  }
}

engine::Vec3 BulletVehicle::groundNormal() const {
  btVector3 sum(0, 0, 0);
  for (const WheelReport& r : reports_)
    if (r.grounded) sum += Bt(r.contactNormal);
  // With no wheel grounded the sum is zero and cannot be normalized; up stands in.
  if (sum.length2() < 1e-12f) return {0, 1, 0};
  return Vec(sum.normalized());
}

// Cancels motion along the ground, including what gravity adds in the coming step: at rest on a
// slope pulling 1 m/s² with dt 0.02, it sets 0.02 m/s uphill, which gravity then uses up. Velocity
// along the normal stays, so the suspension can still settle.
void BulletVehicle::HoldStill(float dt) {
  btRigidBody* chassis = impl_->chassis;
  if (chassis == nullptr) return;
  btVector3 n = Bt(groundNormal());
  btVector3 v = chassis->getLinearVelocity();
  btVector3 predicted = v + chassis->getGravity() * dt;
  btVector3 along = predicted - n * predicted.dot(n);
  chassis->setLinearVelocity(v - along);
  btVector3 w = chassis->getAngularVelocity();
  // Removes only the turning about the normal; pitch and roll go on.
  chassis->setAngularVelocity(w - n * w.dot(n));
}

}  // namespace vehicle
