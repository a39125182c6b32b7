#pragma once
// The autopilot: drives a vehicle along a list of points with the player's own inputs only
// (throttle, brake, steer and gear), never by moving the bus. It slows for turns, reverses when
// a point lies behind and is closer backwards than by turning round, and counts a point as
// reached within its arrival radius. It is deterministic: the same start gives the same drive.
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "vehicle_component.h"

namespace vehicle {

class Autopilot : public VehicleDriver {
 public:
  static constexpr float kArrivalRadius = 2.0f;

  explicit Autopilot(std::vector<engine::Vec3> route, float arrivalRadius = kArrivalRadius);

  void Drive(Vehicle& vehicle) override;
  // Whether the last point has been reached (the bus is then held with the brake).
  bool arrived() const { return arrived_; }
  size_t nextPoint() const { return next_; }
  const std::vector<engine::Vec3>& route() const { return route_; }

 private:
  std::vector<engine::Vec3> route_;
  float arrivalRadius_;
  size_t next_ = 0;
  bool arrived_ = false;
  bool reversing_ = false;
  bool lastBackwards_ = false;
  int stuckSteps_ = 0;
  int escapeSteps_ = 0;       // going the other way after being stuck
  size_t progressPoint_ = SIZE_MAX;  // the point the progress below is measured to
  float bestDistance_ = 1e9f; // closest to it since the last progress
  int noProgressSteps_ = 0;
  int manoeuvreSteps_ = 0;    // trying the other direction after no progress
  bool manoeuvreBackwards_ = false;
  bool clearing_ = false;  // going straight to put the point outside the tightest turn
  bool clearingBackwards_ = false;
};

}  // namespace vehicle
