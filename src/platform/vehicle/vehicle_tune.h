#pragma once
// A handling tune: everything about how a vehicle drives that a preset of the package settings
// fixes. Units: metres, seconds, kilograms, newton metres, km/h, degrees.
#include <string>
#include <vector>

#include "engine/type_registry.h"

namespace vehicle {

struct VehicleTune {
  std::string name = "default";
  // Suspension, per unit of chassis mass (Bullet scales its spring by the chassis mass), so one
  // tune holds for any bus weight. The maximum force a wheel's spring may push with is the
  // static load of the heaviest wheel times `suspensionForceFactor`.
  float suspensionStiffness = 25;   // 1/s^2
  float dampingCompression = 2.2f;  // 1/s
  float dampingRelaxation = 3.0f;   // 1/s
  float suspensionRestLength = 0.4f;
  float suspensionTravel = 0.3f;    // either way of the rest length
  float suspensionForceFactor = 6;
  float frictionSlip = 1.2f;        // tyre grip: the friction coefficient of a wheel
  float rollInfluence = 0.08f;      // 0: side forces act at the centre of mass (no roll)
  // Drive train. The engine gives `maxEngineTorque` at any speed of its own, up to what
  // `maxPower` allows (the force at the road falls as the speed rises), and stops pulling over
  // the last few rpm below `maxRpm`. In gear with the throttle off it holds the bus back with
  // `engineBrakeTorque`.
  float topSpeed = 90;               // km/h
  float maxEngineTorque = 600;       // N m at the crankshaft
  float maxPower = 160;              // kW at the crankshaft; 0: no limit
  float engineBrakeTorque = 300;     // N m at the crankshaft (the engine and its retarder)
  float idleRpm = 650;
  float maxRpm = 2400;
  float shiftUpRpm = 2000;
  float shiftDownRpm = 1000;
  std::vector<float> gearRatios{3.5f, 2.1f, 1.45f, 1.0f, 0.75f};  // first gear to top gear
  float reverseRatio = 3.2f;
  float finalDrive = 4.5f;
  float reverseTopSpeed = 15;        // km/h
  float rollingResistance = 0.012f;  // times the weight
  // Brakes, as the deceleration they give the whole bus at full input on level ground: the
  // service brake acts on every wheel, the handbrake on the handbrake wheels.
  float brakeDecel = 6.0f;      // m/s^2
  float handbrakeDecel = 4.0f;  // m/s^2
  // Steering: the road wheels' full lock, narrowed with speed so that a full-lock turn never
  // asks for more sideways acceleration than `steerLateralAccel` (m/s^2): the bus neither
  // tips nor spins out at any speed on flat ground.
  float maxSteerAngle = 38;
  float steerLateralAccel = 5.5f;
  float steerSpeed = 2.5f;           // full input range per second
  float airDrag = 2.5f;              // speed-squared drag, N per (m/s)^2 (a bus's front)
};

// The range of each number of a tune, by key: wide enough for any bus, narrow enough that the
// bus stays finite at every corner of it.
struct TuneRange {
  const char* key;
  float min, max;
};
const std::vector<TuneRange>& TuneRanges();

// A tune from a JSON object; keys that are absent keep `base`'s value. Throws
// engine::FieldError naming the key when a value does not fit its range.
VehicleTune TuneFromJson(const engine::Json& json, const VehicleTune& base);

}  // namespace vehicle
