#include "vehicle_component.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bullet_vehicle.h"
#include "vehicle.h"

const engine::EnumInfo& engine::EnumTraits<vehicle::IndicatorState>::Info() {
  static const EnumInfo info{"IndicatorState", {{"Off", 0}, {"Left", 1}, {"Right", 2}, {"Hazard", 3}}};
  return info;
}

namespace vehicle {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kMsToKmh = 3.6f;
constexpr float kDriveEfficiency = 0.9f;
// Below this speed (km/h), with no drive, brakes or not, a bus counts as standing...
constexpr float kRestSpeed = 0.5f;
// ...and after this many steps of standing it is held still.
constexpr int kRestSteps = 10;
// The engine pulls less over the last few km/h below the top speed, so it levels off there.
constexpr float kGovernorBand = 3.0f;
// Automatic gear: reverse engages when the brake is held this long at a standstill.
constexpr int kReverseRequestSteps = 15;
constexpr float kRollingResistance = 0.012f;  // times the weight

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float ClampSigned(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

engine::Vec3 Lerp(const engine::Vec3& a, const engine::Vec3& b, float t) { return a + (b - a) * t; }

engine::Quat Nlerp(engine::Quat a, const engine::Quat& b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) a = {-a.x, -a.y, -a.z, -a.w};
  engine::Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (len < 1e-6f) return b;
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

float Dot(const engine::Vec3& a, const engine::Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

engine::Handle<Vehicle>& ActiveHandle() {
  static engine::Handle<Vehicle> active;
  return active;
}

}  // namespace

Vehicle* ActivePlayerVehicle() { return ActiveHandle().Get(); }

void ResetActivePlayerVehicle() { ActiveHandle().Reset(); }

Vehicle::Vehicle() = default;
Vehicle::~Vehicle() = default;

void Vehicle::Awake() {
  int clamped = std::clamp(tunePreset, 0, VehicleSettings::PresetCount() - 1);
  if (clamped != tunePreset) {
    engine::Log::Error("Vehicle on \"" + gameObject().Path() + "\": preset " + std::to_string(tunePreset) +
                       " does not exist; preset " + std::to_string(clamped) + " is used");
    tunePreset = clamped;
  }
  RefreshTune();
}

void Vehicle::OnEnable() {
  if (gameObject().CompareTag("Player")) ActiveHandle() = Self<Vehicle>();
  stepped_ = false;
  UpdateLights();
}

void Vehicle::OnDisable() {
  // The Bullet side is rebuilt when the body comes back.
  bullet_.reset();
}

void Vehicle::OnDestroy() { bullet_.reset(); }

void Vehicle::RefreshTune() { ApplyTune(VehicleSettings::TuneFor(tunePreset)); }

void Vehicle::ApplyTune(const VehicleTune& tune) {
  tune_ = tune;
  topSpeed = tune.topSpeed;
  maxEngineTorque = tune.maxEngineTorque;
  gear = std::clamp(gear, kReverse, gearCount());
  if (bullet_) {
    auto* body = GetComponent<physics::Rigidbody>();
    bullet_->SetTune(tune_, body ? body->mass : 1);
  }
}

void Vehicle::StartEngine() { engineRunning = true; }

void Vehicle::StopEngine() {
  engineRunning = false;
  fuelInput = 0;
}

void Vehicle::GearUp() { gear = std::min(gear + 1, gearCount()); }
void Vehicle::GearDown() { gear = std::max(gear - 1, kReverse); }

void Vehicle::ReleaseInputs() {
  fuelInput = 0;
  brakeInput = 0;
  steerInput = 0;
  handbrake = false;
}

void Vehicle::ResetMotion() {
  if (auto* body = GetComponent<physics::Rigidbody>()) body->ResetVelocity();
  steerAngle_ = 0;
  resting_ = false;
  restSteps_ = 0;
  stepped_ = false;
}

int Vehicle::groundedWheels() const {
  if (!bullet_) return 0;
  int n = 0;
  for (size_t i = 0; i < bullet_->wheelCount(); ++i) n += bullet_->report(i).grounded ? 1 : 0;
  return n;
}

float Vehicle::wheelbase() const {
  float front = -1e9f, rear = 1e9f;
  for (const auto& h : wheels_)
    if (VehicleWheel* w = h.Get()) {
      front = std::max(front, w->mount_.z);
      rear = std::min(rear, w->mount_.z);
    }
  return front > rear ? front - rear : 6.0f;
}

float Vehicle::turningRadius() const {
  return wheelbase() / std::tan(std::clamp(tune_.maxSteerAngle, 5.0f, 60.0f) * kDegToRad);
}

engine::Vec3 Vehicle::Forward() const { return transform().rotation().Rotate({0, 0, 1}); }

// Between the poses before and after the last step, by the part of a step that the frame has
// gone past it: a follower then moves evenly whether a frame ran no step, one or two.
float Vehicle::Blend() const {
  return std::clamp(static_cast<float>(world().fixedStepRemainder() / engine::World::kFixedDeltaTime), 0.0f, 1.0f);
}

engine::Vec3 Vehicle::InterpolatedPosition() const {
  if (!stepped_) return transform().position();
  return Lerp(previousPosition_, transform().position(), Blend());
}

engine::Quat Vehicle::InterpolatedRotation() const {
  if (!stepped_) return transform().rotation();
  return Nlerp(previousRotation_, transform().rotation(), Blend());
}

void Vehicle::FixedUpdate() { Step(engine::World::kFixedDeltaTime); }

void Vehicle::Step(float dt) {
  auto* body = GetComponent<physics::Rigidbody>();
  if (body == nullptr || !body->isActiveAndEnabled() || body->isKinematic) {
    speed = 0;
    return;
  }
  if (driver_) driver_->Drive(*this);

  // For followers: the pose before this step.
  previousPosition_ = transform().position();
  previousRotation_ = transform().rotation();
  stepped_ = true;

  if (!bullet_) {
    std::vector<VehicleWheel*> wheels;
    gameObject().GetComponentsInChildren(wheels, true);
    std::vector<WheelMount> mounts;
    engine::Quat inverse = transform().rotation().Inverse();
    for (VehicleWheel* w : wheels) {
      if (!w->mounted_) {
        w->mount_ = inverse.Rotate(w->transform().position() - transform().position());
        w->mounted_ = true;
      }
      mounts.push_back({w->mount_, w->radius});
    }
    wheels_.clear();
    for (VehicleWheel* w : wheels) wheels_.push_back(w->Self<VehicleWheel>());
    bullet_ = std::make_unique<BulletVehicle>(std::move(mounts), tune_, body->mass);
  }

  // Inputs, held to their ranges (a tampered or careless caller cannot break the physics).
  fuelInput = Clamp01(fuelInput);
  brakeInput = Clamp01(brakeInput);
  steerInput = ClampSigned(steerInput);
  gear = std::clamp(gear, kReverse, gearCount());
  if (!std::isfinite(topSpeed) || topSpeed < 0) topSpeed = 0;
  if (!std::isfinite(maxEngineTorque) || maxEngineTorque < 0) maxEngineTorque = 0;

  engine::Vec3 forward = Forward();
  engine::Vec3 velocity = body->velocity();
  float forwardSpeed = Dot(velocity, forward);  // m/s
  float kmh = forwardSpeed * kMsToKmh;
  speed = kmh;

  float throttle = engineRunning ? fuelInput : 0;
  float brake = brakeInput;

  // Automatic gear: forward gears by engine speed; reverse while the brake is held at a
  // standstill, where the brake pedal then drives backwards, as on an automatic bus in games.
  if (VehicleSettings::automaticGear && engineRunning) {
    if (gear == kReverse && throttle > 0.05f && kmh > -2) gear = 1;
    if (gear == kReverse) {
      // In reverse the brake pedal drives backwards and the throttle pedal brakes.
      std::swap(throttle, brake);
    } else {
      if (gear == kNeutral && throttle > 0.05f) gear = 1;
      bool standing = std::fabs(kmh) < 1.0f && throttle < 0.05f && brake > 0.5f;
      reverseRequestSteps_ = standing ? reverseRequestSteps_ + 1 : 0;
      if (reverseRequestSteps_ >= kReverseRequestSteps) {
        gear = kReverse;
        reverseRequestSteps_ = 0;
      }
    }
    if (gear >= 1) {
      float wheelRpm = std::fabs(forwardSpeed) / (2 * kPi * 0.5f) * 60;
      float rpm = wheelRpm * tune_.gearRatios[static_cast<size_t>(gear - 1)] * tune_.finalDrive;
      if (rpm > tune_.shiftUpRpm && gear < gearCount()) ++gear;
      else if (gear > 1) {
        float lower = wheelRpm * tune_.gearRatios[static_cast<size_t>(gear - 2)] * tune_.finalDrive;
        if (lower < tune_.shiftUpRpm * 0.95f && rpm < tune_.shiftDownRpm) --gear;
      }
    }
  }

  // Wheels: radius of the driven ones sets the engine speed.
  int driven = 0;
  float drivenRadius = 0.5f;
  for (size_t i = 0; i < wheels_.size(); ++i)
    if (VehicleWheel* w = wheels_[i].Get(); w != nullptr && w->driven) {
      ++driven;
      drivenRadius = w->radius;
    }
  float ratio = gear == kReverse ? tune_.reverseRatio
                : gear >= 1     ? tune_.gearRatios[static_cast<size_t>(gear - 1)]
                                : 0;
  float wheelRpm = std::fabs(forwardSpeed) / (2 * kPi * drivenRadius) * 60;
  float rpm = std::max(tune_.idleRpm, wheelRpm * ratio * tune_.finalDrive);
  engineRpm = engineRunning ? (ratio > 0 ? rpm : tune_.idleRpm + throttle * (tune_.maxRpm - tune_.idleRpm)) : 0;

  float driveForce = 0;  // N at the road, along the gear's direction
  if (throttle > 0 && ratio > 0 && driven > 0 && brake < 0.05f) {
    float limit = gear == kReverse ? std::min(topSpeed, tune_.reverseTopSpeed) : topSpeed;
    float over = std::fabs(kmh) - limit;
    float governor = std::clamp(-over / kGovernorBand, 0.0f, 1.0f);
    float rpmLimiter = rpm >= tune_.maxRpm ? 0.0f : 1.0f;
    driveForce = throttle * maxEngineTorque * ratio * tune_.finalDrive * kDriveEfficiency / drivenRadius * governor * rpmLimiter;
    if (gear == kReverse) driveForce = -driveForce;
  }

  // Steering narrows with speed: tan(angle) = a * wheelbase / v^2 keeps the turn's sideways
  // acceleration at `steerLateralAccel` at most.
  float wheelbase = this->wheelbase();
  float v2 = forwardSpeed * forwardSpeed;
  float lock = tune_.maxSteerAngle;
  if (v2 > 1e-3f) lock = std::min(lock, std::atan(tune_.steerLateralAccel * wheelbase / v2) / kDegToRad);
  float target = steerInput * lock;
  float rate = tune_.steerSpeed * tune_.maxSteerAngle * dt;
  steerAngle_ += std::clamp(target - steerAngle_, -rate, rate);

  // Standing with nothing driving it: held still once it has stood for a few steps.
  bool standingStill = std::fabs(kmh) < kRestSpeed && std::fabs(driveForce) < 1e-3f && groundedWheels() >= 3;
  restSteps_ = standingStill ? restSteps_ + 1 : 0;
  resting_ = restSteps_ >= kRestSteps;

  // Per wheel: drive, capped at what the tyre can pass to the road (a wheel that would spin
  // gets the most its grip allows, however the start lines up), and brakes.
  float mass = body->mass > 0 ? body->mass : 1;
  float weightShare = mass * 9.81f / static_cast<float>(std::max<size_t>(wheels_.size(), 1));
  int handbrakeWheels = 0;
  for (const auto& h : wheels_)
    if (VehicleWheel* w = h.Get(); w != nullptr && w->handbrake) ++handbrakeWheels;
  std::vector<WheelCommand> commands(wheels_.size());
  for (size_t i = 0; i < wheels_.size(); ++i) {
    VehicleWheel* w = wheels_[i].Get();
    if (w == nullptr) continue;
    WheelCommand& c = commands[i];
    float load = bullet_->report(i).grounded ? std::max(bullet_->report(i).suspensionForce, weightShare * 0.25f) : 0;
    if (w->driven && driven > 0) {
      float grip = tune_.frictionSlip * load;
      c.engineForce = std::clamp(driveForce / static_cast<float>(driven), -grip, grip);
    }
    float braking = brake * mass * tune_.brakeDecel / static_cast<float>(wheels_.size());
    if (handbrake && w->handbrake) braking = std::max(braking, mass * tune_.handbrakeDecel / static_cast<float>(handbrakeWheels));
    // Rolling resistance, and the engine holding back when the throttle is off.
    braking += kRollingResistance * weightShare;
    if (engineRunning && ratio > 0 && throttle < 0.05f && w->driven) braking += 0.02f * weightShare;
    if (c.engineForce != 0) braking = 0;  // Bullet ignores a wheel's brake while it drives
    c.brakeForce = braking;
    if (w->steered) c.steer = steerAngle_ * kDegToRad;
  }

  // Air drag, straight on the body, against the direction of travel.
  if (tune_.airDrag > 0 && v2 > 0.01f) {
    float sp = velocity.Length();
    engine::Vec3 drag = velocity * (-tune_.airDrag * sp * dt / mass);
    body->SetVelocity(velocity + drag);
  }

  if (!bullet_->Step(physics::PhysicsWorld::For(world()), *body, commands, dt)) return;
  if (resting_) bullet_->HoldStill(dt);

  for (size_t i = 0; i < wheels_.size(); ++i) {
    VehicleWheel* w = wheels_[i].Get();
    if (w == nullptr) continue;
    const WheelReport& r = bullet_->report(i);
    w->grounded_ = r.grounded;
    w->suspensionLength_ = r.suspensionLength;
    w->steerAngle_ = w->steered ? steerAngle_ : 0;
    float degrees = std::fmod(r.rotation / kDegToRad, 360.0f);
    w->spin_ = degrees < 0 ? degrees + 360.0f : degrees;
  }
}

void Vehicle::LateUpdate() {
  if (auto* body = GetComponent<physics::Rigidbody>(); body != nullptr && body->isActiveAndEnabled())
    speed = Dot(body->velocity(), Forward()) * kMsToKmh;
  ShowWheels();
  UpdateLights();
}

void Vehicle::ShowWheels() {
  for (const auto& h : wheels_) {
    VehicleWheel* w = h.Get();
    if (w == nullptr || !w->mounted_ || w->gameObject().parent() == nullptr) continue;
    // The wheel's centre hangs the suspension length below its mount, in the root's frame; a
    // wheel on a nested child is shown through its parent's frame.
    engine::Vec3 rootLocal = w->mount_ - engine::Vec3{0, w->suspensionLength_, 0};
    engine::Quat turn = engine::Quat::FromEuler({w->spin_, w->steerAngle_, 0});
    if (w->gameObject().parent() == &gameObject()) {
      // A wheel right under the root: its local pose is the pose in the root's frame (the
      // root's scale divided out), with no walk up the tree.
      const engine::Vec3& s = transform().localScale();
      auto unscale = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
      w->transform().SetLocalPosition({unscale(rootLocal.x, s.x), unscale(rootLocal.y, s.y), unscale(rootLocal.z, s.z)});
      w->transform().SetLocalRotation(turn);
      continue;
    }
    engine::Vec3 worldPos = transform().position() + transform().rotation().Rotate(rootLocal);
    w->transform().SetPositionAndRotation(worldPos, transform().rotation() * turn);
  }
}

void Vehicle::UpdateLights() {
  if (engine::GameObject* lamps = lowBeamLights.Get(); lamps != nullptr && lamps->activeSelf() != lowBeam) lamps->SetActive(lowBeam);
  if (engine::GameObject* lamps = highBeamLights.Get(); lamps != nullptr && lamps->activeSelf() != highBeam)
    lamps->SetActive(highBeam);
}

}  // namespace vehicle
