#pragma once
// A wheel of a vehicle: a child object of the vehicle's root. Where the child stands when the
// vehicle wakes up is the top of the wheel's suspension; afterwards the vehicle moves the child
// to show the wheel where it is (suspension travel, steering, rolling).
#include "engine/engine.h"

namespace vehicle {

class VehicleWheel : public engine::Component {
 public:
  float radius = 0.5f;
  bool steered = false;
  bool driven = false;
  // Whether the handbrake acts on it (the rear wheels, as a rule).
  bool handbrake = false;

  // What the vehicle last computed for it (read-only).
  bool grounded() const { return grounded_; }
  float suspensionLength() const { return suspensionLength_; }
  float steerAngle() const { return steerAngle_; }  // degrees, positive to the right
  float spin() const { return spin_; }              // degrees rolled, wrapped to [0, 360)

  template <class B>
  static void Describe(B& t) {
    t.Field("radius", &VehicleWheel::radius);
    t.Field("steered", &VehicleWheel::steered);
    t.Field("driven", &VehicleWheel::driven);
    t.Field("handbrake", &VehicleWheel::handbrake);
  }

 private:
  friend class Vehicle;
  engine::Vec3 mount_;  // the configured local position: the top of the suspension
  bool mounted_ = false;
  bool grounded_ = false;
  float suspensionLength_ = 0;
  float steerAngle_ = 0;
  float spin_ = 0;
};

}  // namespace vehicle
