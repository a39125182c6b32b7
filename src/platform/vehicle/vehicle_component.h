#pragma once
// Vehicle: a bus that drives on its wheels. It sits on the root object of a bus, beside the
// rigid body (its mass is the bus's mass; 10 to 15 t for the game's buses), with its wheels as
// child objects carrying VehicleWheel. The root object's origin is the centre of mass: the body's
// colliders are placed above it, which keeps the centre of mass low.
//
// Inputs (engine running, fuel, brake, steer, handbrake, gear) are plain fields: the on-screen
// controls, the keyboard, scenario commands and the autopilot all write them, and they hold
// until something changes them. Nothing but the wheels moves the bus while it drives.
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "vehicle_tune.h"

namespace physics {
class Rigidbody;
}

namespace vehicle {

class BulletVehicle;
class Vehicle;
class VehicleWheel;
struct WheelCommand;

enum class IndicatorState { Off, Left, Right, Hazard };

// Something that drives a vehicle by writing its inputs before each physics step (the
// autopilot). It must write only the input fields.
class VehicleDriver {
 public:
  virtual ~VehicleDriver() = default;
  virtual void Drive(Vehicle& vehicle) = 0;
};

class Vehicle : public engine::Component {
 public:
  static constexpr int kReverse = -1;
  static constexpr int kNeutral = 0;

  // --- configured
  // The preset of the package settings this vehicle drives with while the package's preset
  // override is off (an out-of-range number is clamped, with an error line).
  int tunePreset = 0;

  // --- inputs and switches, read and written by callers
  bool engineRunning = false;
  float fuelInput = 0;    // throttle, 0..1
  float brakeInput = 0;   // service brake, 0..1
  float steerInput = 0;   // -1 full left .. 1 full right
  bool handbrake = false;
  // -1 reverse, 0 neutral, 1..gearCount() forward. With the package's automatic gear on, the
  // gearbox chooses the forward gear itself, and reverse when the brake is held at a standstill.
  int gear = 1;
  float topSpeed = 90;          // km/h; the engine pulls no further
  float maxEngineTorque = 1800; // N m at the crankshaft
  bool highBeam = false;
  bool lowBeam = false;
  IndicatorState indicators = IndicatorState::Off;
  // Lamps switched with the beams: each object is active exactly while its beam is on.
  engine::Handle<engine::GameObject> lowBeamLights;
  engine::Handle<engine::GameObject> highBeamLights;

  // --- read-only, written by the vehicle every physics step
  float speed = 0;      // km/h along the bus's forward axis, negative when rolling backwards
  float engineRpm = 0;

  Vehicle();
  ~Vehicle() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  void StartEngine();
  // The engine stops and the fuel input drops to 0.
  void StopEngine();
  void GearUp();
  void GearDown();
  // Fuel, brake, steer and handbrake back to zero (engine and gear unchanged).
  void ReleaseInputs();
  // Stops the bus where it stands: both velocities become zero and the rest hold is re-armed.
  void ResetMotion();

  // The tune it drives with now; ApplyTune also takes over the tune's top speed and torque.
  const VehicleTune& tune() const { return tune_; }
  void ApplyTune(const VehicleTune& tune);
  // Applies the tune the package settings give this vehicle now.
  void RefreshTune();
  int gearCount() const { return static_cast<int>(tune_.gearRatios.size()); }
  // Front axle to rear axle, from the mounts of the wheels it was last built with (6 m until the
  // wheels are known).
  float wheelbase() const { return wheelbase_; }
  // The radius of the tightest turn at walking pace (full lock).
  float turningRadius() const;

  // Wheels touching the ground after the last step.
  int groundedWheels() const;
  // Whether the rest hold keeps the bus still (standing with no drive input).
  bool resting() const { return resting_; }
  // The bus's pose between the last two physics steps, for a camera that follows it
  // smoothly whatever the frame rate.
  engine::Vec3 InterpolatedPosition() const;
  engine::Quat InterpolatedRotation() const;
  engine::Vec3 Forward() const;

  // Drives with `driver` before each physics step until it is cleared (null).
  void SetDriver(std::shared_ptr<VehicleDriver> driver) { driver_ = std::move(driver); }
  VehicleDriver* driver() const { return driver_.get(); }

  template <class B>
  static void Describe(B& t) {
    t.Field("tunePreset", &Vehicle::tunePreset);
    t.Field("engineRunning", &Vehicle::engineRunning);
    t.Field("fuelInput", &Vehicle::fuelInput);
    t.Field("brakeInput", &Vehicle::brakeInput);
    t.Field("steerInput", &Vehicle::steerInput);
    t.Field("handbrake", &Vehicle::handbrake);
    t.Field("gear", &Vehicle::gear);
    t.Field("topSpeed", &Vehicle::topSpeed);
    t.Field("maxEngineTorque", &Vehicle::maxEngineTorque);
    t.Field("highBeam", &Vehicle::highBeam);
    t.Field("lowBeam", &Vehicle::lowBeam);
    t.Field("indicators", &Vehicle::indicators);
    t.Field("lowBeamLights", &Vehicle::lowBeamLights);
    t.Field("highBeamLights", &Vehicle::highBeamLights);
    t.Field("speed", &Vehicle::speed);
    t.Field("engineRpm", &Vehicle::engineRpm);
    t.Operation("StartEngine", &Vehicle::StartEngine);
    t.Operation("StopEngine", &Vehicle::StopEngine);
    t.Operation("GearUp", &Vehicle::GearUp);
    t.Operation("GearDown", &Vehicle::GearDown);
    t.Operation("ReleaseInputs", &Vehicle::ReleaseInputs);
    t.Operation("ResetMotion", &Vehicle::ResetMotion);
    t.Operation("RefreshTune", &Vehicle::RefreshTune);
  }

 private:
  friend class BulletVehicle;
  // One physics step, in the order Step runs them; the structs are defined beside Step.
  struct Motion;      // how the bus moves at the start of the step
  struct Pedals;      // what the pedals ask of the engine and the brakes
  struct Drivetrain;  // the gear's ratio, the engine's speed and what it does at the road
  void Step(float dt);
  void BuildBulletSide(const physics::Rigidbody& body);
  void ClampInputs();
  Motion Measure(const engine::Vec3& velocity) const;
  Pedals ShiftAutomatically(const Motion& motion);
  Drivetrain RunEngine(const Motion& motion, const Pedals& pedals);
  void SteerWheels(const Motion& motion, float dt);
  void UpdateRest(const Motion& motion, const Drivetrain& drive);
  void CommandWheels(const Pedals& pedals, const Drivetrain& drive, float mass);
  void ApplyAirDrag(physics::Rigidbody& body, bool inWorld, const Motion& motion, float mass, float dt) const;
  void ShowWheels();
  void UpdateLights();

  // The rigid body beside it, found once and again only when that one is gone.
  physics::Rigidbody* Body();
  engine::Handle<physics::Rigidbody> body_;
  VehicleTune tune_;
  std::unique_ptr<BulletVehicle> bullet_;
  std::vector<engine::Handle<VehicleWheel>> wheels_;  // in the Bullet side's wheel order
  std::vector<WheelCommand> commands_;                // one per wheel, reused from step to step
  int drivenWheels_ = 0;
  int handbrakeWheels_ = 0;
  float driveRadius_ = 0.5f;  // the driven wheels' mean radius: road speed to engine speed
  static constexpr float kDefaultWheelbase = 6.0f;
  float wheelbase_ = kDefaultWheelbase;
  std::shared_ptr<VehicleDriver> driver_;
  float steerAngle_ = 0;      // degrees of the road wheels, smoothed towards the input
  bool resting_ = false;
  int restSteps_ = 0;
  int reverseRequestSteps_ = 0;
  engine::Vec3 previousPosition_;  // before the last step
  engine::Quat previousRotation_;
  bool stepped_ = false;           // a step has run since it was enabled or stopped by hand
  bool wheelsStepped_ = false;     // the Bullet side has stepped since the wheels were last shown
  float Blend() const;
};

}  // namespace vehicle

template <>
struct engine::EnumTraits<vehicle::IndicatorState> {
  static const EnumInfo& Info();
};
