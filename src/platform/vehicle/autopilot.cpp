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
constexpr float kPassRadius = 8.0f;    // an intermediate point counts as passed this close
constexpr int kStuckSteps = 100;       // 2 s pushing without moving...
constexpr int kEscapeSteps = 75;       // ...then 1.5 s the other way
constexpr int kProgressSteps = 300;    // 6 s without getting 1 m closer: change direction
constexpr int kManoeuvreSteps = 120;   // for 2.4 s

struct Flat {
  float x, z;
};
Flat FlatOf(const engine::Vec3& v) { return {v.x, v.z}; }
float Len(Flat a) { return std::sqrt(a.x * a.x + a.z * a.z); }
float Dot(Flat a, Flat b) { return a.x * b.x + a.z * b.z; }
// Signed angle from `a` to `b`, degrees, positive to the right (x is right of z).
float SignedAngle(Flat a, Flat b) { return std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z) * kRadToDeg; }

}  // namespace

Autopilot::Autopilot(std::vector<engine::Vec3> route, float arrivalRadius)
    : route_(std::move(route)), arrivalRadius_(arrivalRadius) {
  arrived_ = route_.empty();
}

void Autopilot::Drive(Vehicle& v) {
  v.handbrake = false;
  if (route_.empty()) return;
  const bool automatic = VehicleSettings::automaticGear;
  engine::Vec3 position = v.transform().position();
  Flat forward = FlatOf(v.Forward());
  if (Len(forward) < 1e-3f) forward = {0, 1};
  forward = {forward.x / Len(forward), forward.z / Len(forward)};
  Flat right{forward.z, -forward.x};

  // Points passed on the way count; the last one needs to be reached, and is left again only
  // by drifting out of the arrival radius.
  const engine::Vec3& last = route_.back();
  float toLast = Len({last.x - position.x, last.z - position.z});
  if (arrived_ && toLast > arrivalRadius_) arrived_ = false;
  while (!arrived_ && next_ < route_.size()) {
    bool isLast = next_ + 1 == route_.size();
    Flat to{route_[next_].x - position.x, route_[next_].z - position.z};
    if (Len(to) > (isLast ? arrivalRadius_ * 0.6f : kPassRadius)) break;
    if (isLast) arrived_ = true;
    else ++next_;
  }
  if (arrived_) {
    // Held on the handbrake: an automatic's brake pedal would put it into reverse.
    v.fuelInput = 0;
    v.steerInput = 0;
    v.brakeInput = 0;
    v.handbrake = true;
    if (v.gear == Vehicle::kReverse && automatic) v.gear = 1;
    return;
  }
  const engine::Vec3& target = route_[next_];
  Flat to{target.x - position.x, target.z - position.z};
  float distance = Len(to);
  float angle = SignedAngle(forward, to);
  float ahead = Dot(to, forward), side = Dot(to, right);
  float kmh = v.speed;

  // Progress: a drive that gets no closer for a while tries the other direction for a moment.
  // Each new point, and each change of direction, starts the count afresh.
  if (progressPoint_ != next_ || manoeuvreSteps_ > 0 || escapeSteps_ > 0) {
    progressPoint_ = next_;
    bestDistance_ = distance;
    noProgressSteps_ = 0;
  } else if (distance < bestDistance_ - 1.0f) {
    bestDistance_ = distance;
    noProgressSteps_ = 0;
  } else if (++noProgressSteps_ >= kProgressSteps) {
    manoeuvreSteps_ = kManoeuvreSteps;
    manoeuvreBackwards_ = !lastBackwards_;
    noProgressSteps_ = 0;
  }

  // A point inside the circle of the tightest turn cannot be reached by turning towards it,
  // forwards or backwards. One nearly in line is reached straight; any other is first put
  // outside the circle by going straight away from it, far enough to turn in afterwards.
  float radius = v.turningRadius() * 1.05f;
  float sign = side >= 0 ? 1.0f : -1.0f;
  Flat centre{right.x * radius * sign, right.z * radius * sign};
  float fromCentre = Len({to.x - centre.x, to.z - centre.z});
  bool inLine = std::fabs(side) <= arrivalRadius_ * 0.5f;
  bool insideTurn = fromCentre < radius;
  if (!clearing_ && insideTurn && !inLine) {
    clearing_ = true;
    clearingBackwards_ = ahead > 0;
  } else if (clearing_ && (fromCentre > radius * 1.3f || inLine)) {
    clearing_ = false;
  }

  // Reverse for a point close behind; go forward again once it lies ahead.
  if (!reversing_ && std::fabs(angle) > 110 && distance < 20) reversing_ = true;
  else if (reversing_ && (std::fabs(angle) < 70 || distance >= 30)) reversing_ = false;

  // Stuck against something: back off for a moment, steering the other way.
  bool pushing = v.fuelInput > 0.5f || (automatic && v.gear == Vehicle::kReverse && v.brakeInput > 0.5f);
  stuckSteps_ = (escapeSteps_ == 0 && pushing && std::fabs(kmh) < 1.0f) ? stuckSteps_ + 1 : 0;
  if (stuckSteps_ >= kStuckSteps) {
    escapeSteps_ = kEscapeSteps;
    stuckSteps_ = 0;
  }

  bool backwards;
  bool straight = false;
  if (escapeSteps_ > 0) {
    --escapeSteps_;
    backwards = !lastBackwards_;
  } else if (manoeuvreSteps_ > 0) {
    --manoeuvreSteps_;
    backwards = manoeuvreBackwards_;
  } else if (clearing_) {
    backwards = clearingBackwards_;
    straight = true;
  } else if (insideTurn && inLine) {
    backwards = ahead < 0;
    straight = true;
  } else {
    backwards = reversing_;
  }
  if (escapeSteps_ == 0 && manoeuvreSteps_ == 0) {
    if (backwards != lastBackwards_) noProgressSteps_ = 0;
    lastBackwards_ = backwards;
  }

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
  if (backwards || straight) wanted = std::min(wanted, kReverseSpeed);

  float steer;
  if (straight) {
    steer = 0;
  } else if (backwards) {
    // Backing up: the tail points at the target, and the wheels turn the other way round.
    float a = SignedAngle({-forward.x, -forward.z}, to);
    steer = escapeSteps_ > 0 ? std::copysign(1.0f, -angle) : std::clamp(-a / 25.0f, -1.0f, 1.0f);
  } else {
    steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
  }
  v.steerInput = steer;

  float along = backwards ? -kmh : kmh;  // speed in the way we want to go
  float error = wanted - along;
  float drive = along < -1 ? 0.0f : std::clamp(error * 0.12f, 0.0f, 1.0f);
  float brake = along < -1 ? 1.0f : (error < -2 ? std::clamp(-error * 0.08f, 0.0f, 1.0f) : 0.0f);

  if (backwards) {
    if (kmh > 1) {
      // Still rolling forwards: brake to a stop before reverse goes in.
      v.fuelInput = 0;
      v.brakeInput = 1;
      if (automatic) v.gear = 1;
      return;
    }
    v.gear = Vehicle::kReverse;
    if (automatic) {
      // An automatic bus in reverse drives backwards on the brake pedal and brakes on the other.
      v.fuelInput = brake;
      v.brakeInput = brake > 0 ? 0.0f : drive;
    } else {
      v.fuelInput = brake > 0 ? 0.0f : drive;
      v.brakeInput = brake;
    }
    return;
  }
  if (kmh < -1) {
    v.fuelInput = 0;
    v.brakeInput = automatic && v.gear == Vehicle::kReverse ? 0.0f : 1.0f;
    if (automatic && v.gear == Vehicle::kReverse) v.fuelInput = 1;  // the throttle pedal brakes in reverse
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
