#pragma once
// The autopilot: drives a vehicle along a route of points with the player's own inputs only
// (throttle, brake, steer, handbrake and gear), never by moving the bus. It follows the lines
// between the points (pure pursuit from the rear axle, forwards or backing up), slows for
// corners and comes to rest at the last point; a point may ask to be reached backing up. On the
// way it reverses for a point close behind, backs away from a point inside its tightest turn,
// gets itself free when stuck and waits for traffic crossing its way. It is deterministic: the
// same start gives the same drive, whatever the frame rate, since it decides on the fixed step.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "physics/physics.h"
#include "vehicle_component.h"

namespace vehicle {

class Autopilot : public VehicleDriver {
 public:
  static constexpr float kArrivalRadius = 2.0f;

  enum class Direction { Auto, Forward, Backward };
  struct Waypoint {
    engine::Vec3 position;
    // Auto: forwards, unless the point lies close behind.
    Direction direction = Direction::Auto;
  };
  // The inputs the autopilot wants at one moment.
  struct Controls {
    float throttle = 0;
    float brake = 0;
    float steer = 0;  // -1 full left .. 1 full right
    bool handbrake = false;
    int gear = 1;  // Vehicle::kReverse, kNeutral or a forward gear
    // What the pedals are for: the speed wanted (km/h, 0 to stand) in the way the bus is to go.
    float wantedKmh = 0;
    bool backwards = false;
  };

  explicit Autopilot(std::vector<Waypoint> route, float arrivalRadius = kArrivalRadius);
  explicit Autopilot(const std::vector<engine::Vec3>& points, float arrivalRadius = kArrivalRadius);

  // The waypoints of a route object: its children in order. A child named "Back..." is reached
  // backing up, one named "Ahead..." forwards; any other as the autopilot sees fit.
  static std::vector<Waypoint> RouteOf(const engine::GameObject& route);

  // The throttle pedal is never pressed further than `most` (0..1): a timid driver.
  void LimitThrottle(float most) { maxThrottle_ = most; }
  // The bus goes no faster than `kmh` (a careful driver among cones and parked cars).
  void LimitSpeed(float kmh) { maxKmh_ = kmh; }

  // Decides and writes the inputs; called before each physics step.
  void Drive(Vehicle& vehicle) override;
  // One decision, `seconds` after the last one: what the inputs should be now.
  Controls Decide(const Vehicle& vehicle, float seconds);

  // Whether the last point has been reached (the bus is then held on the handbrake).
  bool arrived() const { return arrived_; }
  size_t nextPoint() const { return next_; }
  const std::vector<Waypoint>& route() const { return route_; }

 private:
  struct Flat {
    float x = 0, z = 0;
  };
  // Where the bus is and how it moves, seen from above.
  struct Pose {
    Flat position;  // the bus's origin
    Flat guide;     // the rear axle: the point the steering geometry turns about
    Flat forward, right;
    float speed = 0;  // m/s along the forward axis, negative backing up
    float kmh = 0;
    float progress = 0;  // metres along the leg to the point of it nearest the origin
  };
  // Which way to go now and whether to keep the wheels straight.
  struct Intent {
    bool backwards = false;
    bool straight = false;
  };

  Pose Sense(const Vehicle& vehicle);
  void AdvanceAlongRoute(const Pose& pose);
  Controls HoldArrived(const Vehicle& vehicle) const;
  void WatchProgress(const Vehicle& vehicle, const Pose& pose, float seconds);
  Intent ChooseDirection(const Vehicle& vehicle, const Pose& pose, float seconds);
  float PlanSpeed(const Vehicle& vehicle, const Pose& pose, const Intent& intent) const;
  float YieldToCrossing(const Vehicle& vehicle, const Pose& pose, const Intent& intent, float seconds);
  float SteerAlongPath(const Vehicle& vehicle, const Pose& pose, const Intent& intent) const;
  Controls Pedals(const Vehicle& vehicle, const Pose& pose, const Intent& intent, float wanted, float steer) const;

  // The leg being driven: from where the bus stood when it began, through the points up to the
  // next stop point (one where the direction changes, or the last), as a polyline.
  void StartLeg(const Pose& pose);
  bool LegBackwards(const Pose& pose) const;
  // The point at path distance `s` along the leg, straight on past its end, and the way the
  // leg runs there.
  Flat PointAlongLeg(float s, Flat* tangent = nullptr) const;
  // The path distance of the point on the leg closest to `p`, from the segment being driven on.
  float ProgressOf(Flat p) const;
  float LegLength() const { return legAt_.back(); }

  std::vector<Waypoint> route_;
  float arrivalRadius_;
  float maxThrottle_ = 1;
  float maxKmh_ = 1e9f;
  size_t next_ = 0;  // the waypoint being driven to
  bool arrived_ = false;
  bool started_ = false;

  // The leg.
  size_t legFrom_ = 0;  // index of its first waypoint...
  size_t legEnd_ = 0;   // ...and of its last, the stop point
  bool legBackwards_ = false;
  std::vector<Flat> legPoints_;  // where it began, then its waypoints
  std::vector<float> legAt_{0};  // path distance of each of them

  // Recoveries, in seconds left.
  float stuckFor_ = 0;       // pushing without moving
  float escapeLeft_ = 0;     // going the other way after being stuck
  size_t progressPoint_ = SIZE_MAX;  // the point the progress below is measured to
  float bestRemaining_ = 1e9f;       // least path left to it since the last progress
  float noProgressFor_ = 0;
  float manoeuvreLeft_ = 0;  // trying the other direction after no progress
  bool manoeuvreBackwards_ = false;
  bool clearing_ = false;    // going straight to put the point outside the tightest turn
  bool clearingBackwards_ = false;
  bool lastBackwards_ = false;
  bool recovering_ = false;  // an escape or manoeuvre ran: the leg restarts from where it ended

  // Crossing traffic: the moving bodies seen, with where they were at the last look.
  struct Mover {
    engine::Handle<physics::Rigidbody> body;
    engine::Vec3 last{};
    float lastTime = 0;
    engine::Vec3 velocity{};
    bool seen = false;
    // Where along its way it has been seen (on the axis of its first motion).
    Flat axis{};
    float lo = 0, hi = 0;
    bool ranged = false;
  };
  std::vector<Mover> movers_;
  float clock_ = 0;       // seconds of decisions so far
  float yieldLeft_ = 0;   // seconds still to wait for crossing traffic...
  float yieldLimit_ = 0;  // ...and the speed meanwhile (stopping short of its way)
  float moverSearchIn_ = 0;  // seconds until the moving bodies are looked up again
  float rearAxle_ = 0;       // along the forward axis from the origin
  bool axleKnown_ = false;

  // The driven bus's own body and first box collider, as GetComponent finds them: looked up
  // again only when the bus or the world's tree (components added, removed, enabled) changed.
  struct BusParts {
    engine::Handle<Vehicle> bus;
    uint64_t tree = 0;
    engine::Handle<physics::Rigidbody> body;
    engine::Handle<physics::BoxCollider> box;
  };
  const BusParts& PartsOf(const Vehicle& v);
  BusParts parts_;
};

}  // namespace vehicle
