#include "autopilot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vehicle_settings.h"

namespace vehicle {

namespace {

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr float kCruise = 45;          // km/h on a straight
constexpr float kTurnSpeed = 14;       // km/h through a sharp turn
constexpr float kReverseSpeed = 8;     // km/h backing up
constexpr float kComfortDecel = 2.0f;  // m/s^2 planned for stopping at the last point
constexpr float kPassRadius = 4.0f;    // an intermediate point counts as passed this close
constexpr int kStuckSteps = 100;       // 2 s pushing without moving
constexpr int kEscapeSteps = 75;       // then 1.5 s backing off

struct Flat {
  float x, z;
};
Flat FlatOf(const engine::Vec3& v) { return {v.x, v.z}; }
float Len(Flat a) { return std::sqrt(a.x * a.x + a.z * a.z); }
// Signed angle from `a` to `b`, degrees, positive to the right (x is right of z).
float SignedAngle(Flat a, Flat b) { return std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z) * kRadToDeg; }

}  // namespace

Autopilot::Autopilot(std::vector<engine::Vec3> route, float arrivalRadius)
    : route_(std::move(route)), arrivalRadius_(arrivalRadius) {
  arrived_ = route_.empty();
}

void Autopilot::Drive(Vehicle& v) {
  v.handbrake = false;
  if (arrived_) {
    v.fuelInput = 0;
    v.steerInput = 0;
    v.brakeInput = 1;
    if (v.gear == Vehicle::kReverse) v.gear = 1;
    return;
  }
  const bool automatic = VehicleSettings::automaticGear;
  engine::Vec3 position = v.transform().position();
  Flat forward = FlatOf(v.Forward());
  if (Len(forward) < 1e-3f) forward = {0, 1};

  // Points passed on the way count; the last one needs the arrival radius.
  while (next_ < route_.size()) {
    bool last = next_ + 1 == route_.size();
    Flat to{route_[next_].x - position.x, route_[next_].z - position.z};
    if (Len(to) > (last ? arrivalRadius_ * 0.75f : kPassRadius)) break;
    ++next_;
  }
  if (next_ >= route_.size()) {
    arrived_ = true;
    Drive(v);
    return;
  }
  const engine::Vec3& target = route_[next_];
  Flat to{target.x - position.x, target.z - position.z};
  float distance = Len(to);
  float angle = SignedAngle(forward, to);
  float kmh = v.speed;

  // Reverse for a point close behind; go forward again once it lies ahead.
  if (!reversing_ && std::fabs(angle) > 110 && distance < 20) reversing_ = true;
  else if (reversing_ && (std::fabs(angle) < 70 || distance >= 30)) reversing_ = false;

  // Stuck against something: back off for a moment, steering the other way.
  bool pushing = v.fuelInput > 0.5f || v.brakeInput > 0.5f;
  stuckSteps_ = (escapeSteps_ == 0 && pushing && std::fabs(kmh) < 1.0f) ? stuckSteps_ + 1 : 0;
  if (stuckSteps_ >= kStuckSteps) {
    escapeSteps_ = kEscapeSteps;
    stuckSteps_ = 0;
  }
  bool escaping = escapeSteps_ > 0;
  if (escaping) --escapeSteps_;
  bool backwards = reversing_ != escaping;

  // How fast to go: slow for turns (here and at the next corner), and come to rest at the end.
  float wanted = kCruise;
  if (next_ + 1 < route_.size()) {
    Flat leg{route_[next_ + 1].x - target.x, route_[next_ + 1].z - target.z};
    float corner = std::fabs(SignedAngle(to, leg));
    float cornerSpeed = corner > 60 ? kTurnSpeed : corner > 25 ? (kCruise + kTurnSpeed) / 2 : kCruise;
    float reach = std::sqrt(cornerSpeed * cornerSpeed / 12.96f + 2 * kComfortDecel * distance) * 3.6f;
    wanted = std::min(wanted, reach);
  } else {
    wanted = std::min(wanted, std::max(3.0f, std::sqrt(2 * kComfortDecel * std::max(0.0f, distance - 0.5f)) * 3.6f));
  }
  if (!backwards && std::fabs(angle) > 30) wanted = std::min(wanted, kTurnSpeed);
  if (backwards) wanted = std::min(wanted, kReverseSpeed);

  float steer;
  if (backwards) {
    // Backing up: the tail points at the target, and the wheels turn the other way round.
    Flat back{-forward.x, -forward.z};
    float a = SignedAngle(back, to);
    steer = escaping ? std::copysign(1.0f, -angle) : std::clamp(-a / 25.0f, -1.0f, 1.0f);
  } else {
    steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
  }
  v.steerInput = steer;

  float along = backwards ? -kmh : kmh;  // speed in the way we want to go
  float error = wanted - along;
  float drive = along < -1 ? 0.0f : std::clamp(error * 0.12f, 0.0f, 1.0f);
  float brake = along < -1 ? 1.0f : (error < -2 ? std::clamp(-error * 0.08f, 0.0f, 1.0f) : 0.0f);

  if (backwards) {
    v.gear = Vehicle::kReverse;
    if (automatic) {
      // An automatic bus in reverse drives backwards on the brake pedal.
      v.fuelInput = 0;
      v.brakeInput = brake > 0 ? 0.0f : drive;
    } else {
      v.fuelInput = brake > 0 ? 0.0f : drive;
      v.brakeInput = brake;
    }
    return;
  }
  if (v.gear < 1) v.gear = 1;
  if (!automatic) {
    // A manual gearbox is shifted by engine speed, as a driver would.
    const VehicleTune& t = v.tune();
    if (v.engineRpm > t.shiftUpRpm && v.gear < v.gearCount()) v.GearUp();
    else if (v.engineRpm < t.shiftDownRpm && v.gear > 1) v.GearDown();
  }
  v.fuelInput = brake > 0 ? 0.0f : drive;
  v.brakeInput = brake;
}

}  // namespace vehicle
