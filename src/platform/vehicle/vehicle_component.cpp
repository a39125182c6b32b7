#include "vehicle_component.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bullet_vehicle.h"
#include "engine/engine_world.h"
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
constexpr float kGravity = 9.81f;
// The share of the engine's work that reaches the road.
constexpr float kDriveEfficiency = 0.9f;
// A wheel radius (m) when a bus has no usable wheels to read it from.
constexpr float kFallbackWheelRadius = 0.5f;
constexpr float kMinWheelRadius = 0.05f;
// Below this speed (km/h), with no drive, brakes or not, a bus counts as standing...
constexpr float kRestSpeed = 0.5f;
// ...and after this many steps of standing it is held still.
constexpr int kRestSteps = 10;
// The engine pulls less over the last few km/h below the top speed (the governor) and over the
// last rpm below its highest (the rev limiter), so the speed levels off there.
constexpr float kGovernorBand = 3.0f;
constexpr float kRevLimiterBand = 150.0f;
// The power limit counts from this speed (m/s) up, so that it never asks for an endless force
// at a standstill.
constexpr float kPowerLimitFromSpeed = 1.0f;
// A pedal pressed less than this counts as released.
constexpr float kPedalDeadZone = 0.05f;
// Automatic gear: below this speed (km/h) the bus counts as at a standstill for a change of
// direction; reverse engages when the brake, pressed past kReverseBrakeInput, is held this many
// steps at a standstill.
constexpr float kStandstillKmh = 1.0f;
constexpr float kReverseBrakeInput = 0.5f;
constexpr int kReverseRequestSteps = 15;
// It shifts down only when the lower gear would turn the engine at most this share of the
// up-shift speed, so that it never shifts straight back up.
constexpr float kShiftDownHeadroom = 0.95f;
// A wheel's drive is capped at its grip, reckoned on at least this share of its static load
// (a wheel just touching down still grips a little).
constexpr float kMinLoadShare = 0.25f;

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

// Degrees wrapped to [0, 360), exactly as fmod wraps them but without its loop: a float has at
// most 24 significant bits, so its quotient by 360 in double never rounds onto a whole number
// and the remainder comes out exact. Past 2^40 degrees (never reached by rolling) fmod serves.
float WrapDegrees(float degrees) {
  constexpr double kExactBelow = 1099511627776.0;  // 2^40
  double d = degrees;
  float w = std::fabs(d) < kExactBelow ? static_cast<float>(d - 360.0 * std::trunc(d / 360.0)) : std::fmod(degrees, 360.0f);
  return w < 0 ? w + 360.0f : w;
}

// The sine and cosine of half a wheel's angle (degrees: its roll or its steering).
struct HalfAngle {
  float sin = 0, cos = 1;
};
HalfAngle HalfAngleOf(float degrees) {
  const float half = degrees * kDegToRad * 0.5f;
  return {std::sin(half), std::cos(half)};
}

// A wheel's turn in the root's frame: steered about up, then rolled about its axle, as
// Quat::FromEuler({spin, steer, 0}) gives it, written out with the steering's half angle given,
// so that wheels steered alike share it.
engine::Quat WheelTurn(float spinDegrees, const HalfAngle& steer) {
  const HalfAngle roll = HalfAngleOf(spinDegrees);
  return {steer.cos * roll.sin, steer.sin * roll.cos, -(steer.sin * roll.sin), steer.cos * roll.cos};
}

// The engine speed (rpm) a gear turns at, at a road speed (m/s) on wheels of that radius.
float EngineRpmAt(float roadSpeed, float wheelRadius, float gearRatio, float finalDrive) {
  float wheelRpm = std::fabs(roadSpeed) / (2 * kPi * wheelRadius) * 60;
  return wheelRpm * gearRatio * finalDrive;
}

engine::Handle<Vehicle>& ActiveHandle() {
  static engine::Handle<Vehicle> active;
  return active;
}

}  // namespace

Vehicle* ActivePlayerVehicle() { return ActiveHandle().Get(); }

void ResetActivePlayerVehicle() { ActiveHandle().Reset(); }

physics::Rigidbody* Vehicle::Body() {
  physics::Rigidbody* body = body_.Get();
  if (body == nullptr) {
    body = GetComponent<physics::Rigidbody>();
    body_ = body != nullptr ? body->Self<physics::Rigidbody>() : engine::Handle<physics::Rigidbody>();
  }
  return body;
}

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
  wheelsStepped_ = false;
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

float Vehicle::turningRadius() const {
  return wheelbase() / std::tan(std::clamp(tune_.maxSteerAngle, 5.0f, 60.0f) * kDegToRad);
}

engine::Vec3 Vehicle::Forward() const { return transform().rotation().Rotate({0, 0, 1}); }

// Between the poses before and after the last step, by the part of a step that the frame has
// gone past it: a follower then moves evenly whether a frame ran no step, one or two.
float Vehicle::Blend() const {
  return std::clamp(static_cast<float>(engine::EngineWorld::Of(world()).fixedStepRemainder() / engine::World::kFixedDeltaTime), 0.0f, 1.0f);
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

struct Vehicle::Motion {
  engine::Vec3 forward;
  engine::Vec3 velocity;
  float forwardSpeed = 0;  // m/s along the forward axis
  float kmh = 0;
};

struct Vehicle::Pedals {
  float throttle = 0;  // what drives the engine (0 with the engine off)
  float brake = 0;     // what the service brakes do
};

struct Vehicle::Drivetrain {
  float ratio = 0;       // the gear's ratio (0 in neutral), before the final drive
  float rpm = 0;         // the engine's speed through the gear, at least idling
  float driveForce = 0;  // N at the road, positive forwards
};

// A step: the driver's inputs, the gearbox, the engine, the steering, the rest hold, then the
// wheels' commands to the Bullet side, which moves the body before the physics world's own
// step. The wheels' state is read from the Bullet side when the frame shows them (LateUpdate).
void Vehicle::Step(float dt) {
  physics::Rigidbody* body = Body();
  if (body == nullptr || !body->isActiveAndEnabled() || body->isKinematic) {
    speed = 0;
    return;
  }
  if (driver_) driver_->Drive(*this);

  // For followers: the pose before this step.
  previousPosition_ = transform().position();
  previousRotation_ = transform().rotation();
  stepped_ = true;

  if (!bullet_) BuildBulletSide(*body);
  // The Bullet side first, so that the velocity is read (and the air drag written) straight on
  // the chassis.
  const bool inWorld = bullet_->Prepare(physics::PhysicsWorld::For(world()), *body);
  ClampInputs();
  const Motion motion = Measure(inWorld ? bullet_->chassisVelocity() : body->velocity());
  speed = motion.kmh;
  const Pedals pedals = ShiftAutomatically(motion);
  const Drivetrain drive = RunEngine(motion, pedals);
  SteerWheels(motion, dt);
  UpdateRest(motion, drive);
  const float mass = body->mass > 0 ? body->mass : 1;
  CommandWheels(pedals, drive, mass);
  ApplyAirDrag(*body, inWorld, motion, mass, dt);

  if (!inWorld) return;
  bullet_->Step(commands_, dt);
  if (resting_) bullet_->HoldStill(dt);
  wheelsStepped_ = true;
}

void Vehicle::BuildBulletSide(const physics::Rigidbody& body) {
  std::vector<VehicleWheel*> wheels;
  gameObject().GetComponentsInChildren(wheels, true);
  std::vector<WheelMount> mounts;
  engine::Quat inverse = transform().rotation().Inverse();
  wheels_.clear();
  drivenWheels_ = handbrakeWheels_ = 0;
  float drivenRadii = 0, allRadii = 0;
  for (VehicleWheel* w : wheels) {
    if (!w->mounted_) {
      w->mount_ = inverse.Rotate(w->transform().position() - transform().position());
      w->mounted_ = true;
    }
    mounts.push_back({w->mount_, w->radius});
    wheels_.push_back(w->Self<VehicleWheel>());
    allRadii += w->radius;
    if (w->driven) {
      ++drivenWheels_;
      drivenRadii += w->radius;
    }
    if (w->handbrake) ++handbrakeWheels_;
  }
  // Road speed to engine speed goes through the driven wheels' size (any wheel's if none drives).
  float radius = drivenWheels_ > 0 ? drivenRadii / static_cast<float>(drivenWheels_)
                 : wheels.empty()  ? kFallbackWheelRadius
                                   : allRadii / static_cast<float>(wheels.size());
  driveRadius_ = std::isfinite(radius) && radius > kMinWheelRadius ? radius : kFallbackWheelRadius;
  float front = -1e9f, rear = 1e9f;
  for (const WheelMount& m : mounts) {
    front = std::max(front, m.position.z);
    rear = std::min(rear, m.position.z);
  }
  wheelbase_ = front > rear ? front - rear : kDefaultWheelbase;
  commands_.assign(wheels_.size(), WheelCommand{});
  bullet_ = std::make_unique<BulletVehicle>(std::move(mounts), tune_, body.mass);
  wheelsStepped_ = false;
}

// Inputs, held to their ranges (a tampered or careless caller cannot break the physics).
void Vehicle::ClampInputs() {
  fuelInput = Clamp01(fuelInput);
  brakeInput = Clamp01(brakeInput);
  steerInput = ClampSigned(steerInput);
  gear = std::clamp(gear, kReverse, gearCount());
  if (!std::isfinite(topSpeed) || topSpeed < 0) topSpeed = 0;
  if (!std::isfinite(maxEngineTorque) || maxEngineTorque < 0) maxEngineTorque = 0;
}

Vehicle::Motion Vehicle::Measure(const engine::Vec3& velocity) const {
  Motion m;
  m.forward = Forward();
  m.velocity = velocity;
  m.forwardSpeed = Dot(m.velocity, m.forward);
  m.kmh = m.forwardSpeed * kMsToKmh;
  return m;
}

// The automatic gearbox, when the package's switch is on: the forward gears by engine speed;
// reverse once the brake has been held a moment at a standstill, and drive again when the
// throttle is pressed at a standstill in reverse. In reverse the brake pedal drives backwards
// and the throttle pedal brakes, as players of driving games expect.
Vehicle::Pedals Vehicle::ShiftAutomatically(const Motion& motion) {
  Pedals p{engineRunning ? fuelInput : 0, brakeInput};
  if (!VehicleSettings::automaticGear || !engineRunning) return p;
  const float kmh = motion.kmh;
  const bool standing = std::fabs(kmh) < kStandstillKmh;
  if (gear == kReverse && p.throttle > kPedalDeadZone && (standing || kmh > 0)) gear = 1;
  if (gear == kReverse) {
    std::swap(p.throttle, p.brake);
    reverseRequestSteps_ = 0;
    return p;
  }
  if (gear == kNeutral && p.throttle > kPedalDeadZone) gear = 1;
  bool asksReverse = standing && p.throttle < kPedalDeadZone && p.brake > kReverseBrakeInput;
  reverseRequestSteps_ = asksReverse ? reverseRequestSteps_ + 1 : 0;
  if (reverseRequestSteps_ >= kReverseRequestSteps) {
    gear = kReverse;
    reverseRequestSteps_ = 0;
    return p;  // the brake goes on holding the bus until the next step drives it backwards
  }
  if (gear >= 1) {
    auto rpmIn = [&](int g) {
      return EngineRpmAt(motion.forwardSpeed, driveRadius_, tune_.gearRatios[static_cast<size_t>(g - 1)], tune_.finalDrive);
    };
    float rpm = rpmIn(gear);
    if (rpm > tune_.shiftUpRpm && gear < gearCount()) ++gear;
    else if (gear > 1 && rpm < tune_.shiftDownRpm && rpmIn(gear - 1) < tune_.shiftUpRpm * kShiftDownHeadroom) --gear;
  }
  return p;
}

Vehicle::Drivetrain Vehicle::RunEngine(const Motion& motion, const Pedals& pedals) {
  Drivetrain d;
  d.ratio = gear == kReverse ? tune_.reverseRatio : gear >= 1 ? tune_.gearRatios[static_cast<size_t>(gear - 1)] : 0;
  d.rpm = std::max(tune_.idleRpm, EngineRpmAt(motion.forwardSpeed, driveRadius_, d.ratio, tune_.finalDrive));
  // Out of gear the engine revs with the throttle alone.
  engineRpm = !engineRunning ? 0 : d.ratio > 0 ? d.rpm : tune_.idleRpm + pedals.throttle * (tune_.maxRpm - tune_.idleRpm);
  if (pedals.throttle <= 0 || d.ratio <= 0 || drivenWheels_ == 0 || pedals.brake >= kPedalDeadZone) return d;

  float force = pedals.throttle * maxEngineTorque * d.ratio * tune_.finalDrive * kDriveEfficiency / driveRadius_;
  // The engine's power caps the force as the speed rises (never below walking pace, where the
  // torque alone limits it).
  if (tune_.maxPower > 0)
    force = std::min(force, pedals.throttle * tune_.maxPower * 1000 * kDriveEfficiency /
                                std::max(std::fabs(motion.forwardSpeed), kPowerLimitFromSpeed));
  // The governor eases off over the last few km/h below the top speed, and the rev limiter over
  // the last rpm below the engine's highest: the speed levels off there instead of hunting.
  float limit = gear == kReverse ? std::min(topSpeed, tune_.reverseTopSpeed) : topSpeed;
  float governor = std::clamp((limit - std::fabs(motion.kmh)) / kGovernorBand, 0.0f, 1.0f);
  float revLimiter = std::clamp((tune_.maxRpm - d.rpm) / kRevLimiterBand, 0.0f, 1.0f);
  d.driveForce = force * governor * revLimiter * (gear == kReverse ? -1.0f : 1.0f);
  return d;
}

// Steering narrows with speed: tan(angle) = a * wheelbase / v^2 keeps the turn's sideways
// acceleration at `steerLateralAccel` at most. The road wheels follow the input at
// `steerSpeed`.
void Vehicle::SteerWheels(const Motion& motion, float dt) {
  float v2 = motion.forwardSpeed * motion.forwardSpeed;
  float lock = tune_.maxSteerAngle;
  if (v2 > 1e-3f) lock = std::min(lock, std::atan(tune_.steerLateralAccel * wheelbase() / v2) / kDegToRad);
  float target = steerInput * lock;
  float rate = tune_.steerSpeed * tune_.maxSteerAngle * dt;
  steerAngle_ += std::clamp(target - steerAngle_, -rate, rate);
}

// Standing with nothing driving it: held still once it has stood for a few steps.
void Vehicle::UpdateRest(const Motion& motion, const Drivetrain& drive) {
  bool standingStill = std::fabs(motion.kmh) < kRestSpeed && std::fabs(drive.driveForce) < 1e-3f && groundedWheels() >= 3;
  restSteps_ = standingStill ? restSteps_ + 1 : 0;
  resting_ = restSteps_ >= kRestSteps;
}

// Per wheel: its share of the drive, capped at what the tyre can pass to the road (a wheel
// that would spin gets the most its grip allows, however the start lines up); and what holds
// it back: the service brake, the handbrake, rolling resistance and, in gear with the throttle
// off, the engine.
void Vehicle::CommandWheels(const Pedals& pedals, const Drivetrain& drive, float mass) {
  const float wheels = static_cast<float>(std::max<size_t>(wheels_.size(), 1));
  const float weightShare = mass * kGravity / wheels;
  const float drivenWheels = static_cast<float>(std::max(drivenWheels_, 1));
  const bool engineHolds = engineRunning && drive.ratio > 0 && pedals.throttle < kPedalDeadZone && drivenWheels_ > 0;
  const float engineBrake =
      engineHolds ? tune_.engineBrakeTorque * drive.ratio * tune_.finalDrive / driveRadius_ / drivenWheels : 0;
  // What every wheel shares: its part of the drive, of the service brake and of the handbrake
  // (on the handbrake wheels), and its rolling resistance.
  const float driveShare = drive.driveForce / drivenWheels;
  const float serviceBrake = pedals.brake * mass * tune_.brakeDecel / wheels;
  const float handbrakeShare = handbrake ? mass * tune_.handbrakeDecel / static_cast<float>(std::max(handbrakeWheels_, 1)) : 0;
  const float rolling = tune_.rollingResistance * weightShare;
  const float steer = steerAngle_ * kDegToRad;
  for (size_t i = 0, n = wheels_.size(); i < n; ++i) {
    WheelCommand& c = commands_[i];
    c = WheelCommand{};
    VehicleWheel* w = wheels_[i].Get();
    if (w == nullptr) continue;
    const WheelReport& r = bullet_->report(i);
    if (w->driven && drive.driveForce != 0) {
      float load = r.grounded ? std::max(r.suspensionForce, weightShare * kMinLoadShare) : 0;
      float grip = tune_.frictionSlip * load;
      c.engineForce = std::clamp(driveShare, -grip, grip);
    }
    float braking = serviceBrake;
    if (handbrake && w->handbrake) braking = std::max(braking, handbrakeShare);
    braking += rolling;
    if (w->driven) braking += engineBrake;
    if (c.engineForce != 0) braking = 0;  // Bullet ignores a wheel's brake while it drives
    c.brakeForce = braking;
    if (w->steered) c.steer = steer;
  }
}

// Air drag, straight on the body, against the direction of travel: on the chassis while it is in
// the physics world, through the body otherwise (and for a body that may sleep, which the
// physics world wakes when its velocity is set).
void Vehicle::ApplyAirDrag(physics::Rigidbody& body, bool inWorld, const Motion& motion, float mass, float dt) const {
  float v2 = Dot(motion.velocity, motion.velocity);
  if (tune_.airDrag <= 0 || v2 <= 0.01f) return;
  engine::Vec3 drag = motion.velocity * (-tune_.airDrag * std::sqrt(v2) * dt / mass);
  if (inWorld && !body.canSleep) bullet_->SetChassisVelocity(motion.velocity + drag);
  else body.SetVelocity(motion.velocity + drag);
}

void Vehicle::LateUpdate() {
  // What the frame shows; a kinematic bus (set down by the game) does not drive.
  if (physics::Rigidbody* body = Body(); body != nullptr && body->isActiveAndEnabled())
    speed = body->isKinematic ? 0.0f : Dot(body->velocity(), Forward()) * kMsToKmh;
  ShowWheels();
  UpdateLights();
}

// Each wheel's state from the Bullet side's report of the last step (when a step has run since
// the last frame), then its pose: suspension, steering and rolling.
void Vehicle::ShowWheels() {
  const bool read = wheelsStepped_ && bullet_;
  wheelsStepped_ = false;
  // The last steering angle's half angle, shared by the wheels steered alike.
  float steered = 0;
  HalfAngle steeredHalf;
  const engine::Vec3& scale = transform().localScale();
  const bool unscaled = scale == engine::Vec3{1, 1, 1};
  auto unscale = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  const engine::GameObject* root = &gameObject();
  for (size_t i = 0, n = wheels_.size(); i < n; ++i) {
    VehicleWheel* w = wheels_[i].Get();
    if (w == nullptr) continue;
    if (read) {
      const WheelReport& r = bullet_->report(i);
      w->grounded_ = r.grounded;
      w->suspensionLength_ = r.suspensionLength;
      w->steerAngle_ = w->steered ? steerAngle_ : 0;
      w->spin_ = WrapDegrees(r.rotation / kDegToRad);
    }
    if (!w->mounted_) continue;
    const engine::GameObject* parent = w->gameObject().parent();
    if (parent == nullptr) continue;
    HalfAngle steer;
    if (w->steerAngle_ != 0) {
      if (w->steerAngle_ != steered) {
        steered = w->steerAngle_;
        steeredHalf = HalfAngleOf(steered);
      }
      steer = steeredHalf;
    }
    // The wheel's centre hangs the suspension length below its mount, in the root's frame; a
    // wheel on a nested child is shown through its parent's frame.
    engine::Vec3 rootLocal = w->mount_ - engine::Vec3{0, w->suspensionLength_, 0};
    engine::Quat turn = WheelTurn(w->spin_, steer);
    if (parent == root) {
      // A wheel right under the root: its local pose is the pose in the root's frame (the
      // root's scale divided out), with no walk up the tree.
      if (!unscaled) rootLocal = {unscale(rootLocal.x, scale.x), unscale(rootLocal.y, scale.y), unscale(rootLocal.z, scale.z)};
      w->transform().SetLocalPositionAndRotation(rootLocal, turn);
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
