#include "autopilot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine_world.h"
#include "vehicle_settings.h"
#include "vehicle_wheel.h"

namespace vehicle {

namespace {

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr float kMsToKmh = 3.6f;

// --- speeds, km/h
constexpr float kCruiseKmh = 60;          // on a straight, at most...
constexpr float kTopSpeedShare = 0.85f;   // ...and at most this share of the vehicle's top speed
constexpr float kTurnKmh = 14;            // through a corner of more than kSharpCorner
constexpr float kBendKmh = 30;            // through one of more than kBend
constexpr float kReverseKmh = 6;          // backing up, or going straight to clear a point
constexpr float kCreepKmh = 3;            // the last metres to a stop
constexpr float kFacingAwayKmh = 14;      // while the way lies more than kFacingAway off the nose
// --- geometry, degrees and metres
constexpr float kSharpCorner = 60;
constexpr float kBend = 25;
constexpr float kFacingAway = 30;
constexpr float kComfortDecel = 2.0f;     // m/s^2 planned for slowing to a corner or a stop
constexpr float kStopReach = 0.4f;        // a stop point is reached with this little path left...
constexpr float kStopRadius = 1.0f;       // ...or this close to it
constexpr float kOvershoot = 1.5f;        // past the last point by this much: drive to it anew
constexpr float kLastShare = 0.6f;        // the last point is reached within this share of the arrival radius
constexpr float kReverseAngle = 110;      // a point further off the nose than this...
constexpr float kReverseReach = 20;       // ...and closer than this is backed up to
constexpr float kClearMargin = 1.05f;     // the tightest turn, with a margin
constexpr float kClearedAt = 1.3f;        // the point counts as outside the turn this far out
// --- pure pursuit: the look-ahead point on the path, from the rear axle
constexpr float kLookaheadMin = 5;        // m, at walking pace
constexpr float kLookaheadPerMs = 0.6f;   // m more per m/s
constexpr float kLookaheadMax = 16;
constexpr float kLookaheadBack = 6.5f;      // m, backing up
// --- pedals
constexpr float kThrottleGain = 0.12f;    // throttle per km/h below the wanted speed
constexpr float kBrakeGain = 0.08f;       // brake per km/h above it...
constexpr float kBrakeDeadband = 2;       // ...beyond this much
constexpr float kRollingBack = 1;         // km/h the wrong way that needs the brake first
constexpr float kPressed = 0.5f;          // an input counts as pushing above this
// --- recoveries, seconds
constexpr float kStuckAfter = 2.0f;       // pushing without moving for this long...
constexpr float kEscapeFor = 1.5f;        // ...then this long the other way
constexpr float kStuckKmh = 1;
constexpr float kNoProgressAfter = 6.0f;  // no metre nearer for this long: change direction...
constexpr float kManoeuvreFor = 2.4f;     // ...for this long
constexpr float kProgressStep = 1.0f;     // m
// --- crossing traffic
constexpr float kMoverSearchEvery = 10.0f; // s between look-ups of the moving bodies
constexpr float kMovingMs = 0.5f;         // a body moving slower than this is no traffic
constexpr float kYieldAhead = 25;         // m ahead within which a crossing is judged
constexpr float kYieldSide = 1.0f;        // m kept between the bus and a mover
constexpr float kYieldGap = 1.5f;         // s kept between the bus and a mover at a crossing
constexpr float kYieldBrake = 4.0f;       // m/s^2: a crossing nearer than this stops is gone through
constexpr float kWaitShort = 1.5f;        // m short of a mover's way the bus waits for it
constexpr float kCrossingSine = 0.3f;     // a way crossing the bus's at less than 17 degrees runs along it
constexpr float kCrossingMs = 4.0f;       // the pace the bus crosses at, from...
constexpr float kCrossingAccel = 0.6f;    // ...a start this brisk, m/s^2
constexpr float kYieldHold = 0.5f;        // s the way must stay clear before going on
constexpr float kMoverSample = 0.5f;      // s over which a mover's velocity is measured

float Len(float x, float z) { return std::sqrt(x * x + z * z); }
float Dot(float ax, float az, float bx, float bz) { return ax * bx + az * bz; }
// Signed angle from (ax, az) to (bx, bz), degrees, positive to the right (x is right of z).
float SignedAngle(float ax, float az, float bx, float bz) { return std::atan2(az * bx - ax * bz, ax * bx + az * bz) * kRadToDeg; }

}  // namespace

Autopilot::Autopilot(std::vector<Waypoint> route, float arrivalRadius) : route_(std::move(route)), arrivalRadius_(arrivalRadius) {
  arrived_ = route_.empty();
}

Autopilot::Autopilot(const std::vector<engine::Vec3>& points, float arrivalRadius) : arrivalRadius_(arrivalRadius) {
  for (const engine::Vec3& p : points) route_.push_back({p, Direction::Auto});
  arrived_ = route_.empty();
}

std::vector<Autopilot::Waypoint> Autopilot::RouteOf(const engine::GameObject& route) {
  std::vector<Waypoint> points;
  for (size_t i = 0; i < route.childCount(); ++i) {
    const engine::GameObject* p = route.GetChild(i);
    std::string_view name = p->name();
    Direction d = name.starts_with("Back") ? Direction::Backward : name.starts_with("Ahead") ? Direction::Forward : Direction::Auto;
    points.push_back({p->transform().position(), d});
  }
  return points;
}

void Autopilot::Drive(Vehicle& v) {
  Controls c = Decide(v, engine::World::kFixedDeltaTime);
  v.fuelInput = c.throttle;
  v.brakeInput = c.brake;
  v.steerInput = c.steer;
  v.handbrake = c.handbrake;
  v.gear = c.gear;
}

Autopilot::Controls Autopilot::Decide(const Vehicle& v, float seconds) {
  Pose pose = Sense(v);
  if (route_.empty()) return HoldArrived(v);
  if (!started_) {
    started_ = true;
    StartLeg(pose);
  }
  AdvanceAlongRoute(pose);
  if (arrived_) return HoldArrived(v);
  pose.progress = ProgressOf(pose.position);
  WatchProgress(v, pose, seconds);
  Intent intent = ChooseDirection(v, pose, seconds);
  float wanted = std::min(PlanSpeed(v, pose, intent), YieldToCrossing(v, pose, intent, seconds));
  float steer = SteerAlongPath(v, pose, intent);
  Controls c = Pedals(v, pose, intent, wanted, steer);
  c.throttle = std::min(c.throttle, maxThrottle_);
  return c;
}

// --- where the bus is ----------------------------------------------------------------------

Autopilot::Pose Autopilot::Sense(const Vehicle& v) {
  Pose p;
  const engine::Transform& t = v.transform();
  p.position = {t.position().x, t.position().z};
  engine::Vec3 f = v.Forward();
  float n = Len(f.x, f.z);
  p.forward = n < 1e-3f ? Flat{0, 1} : Flat{f.x / n, f.z / n};
  p.right = {p.forward.z, -p.forward.x};
  if (!axleKnown_) {
    // The rear axle: the middle of the wheels that do not steer, along the forward axis.
    std::vector<VehicleWheel*> wheels;
    v.gameObject().GetComponentsInChildren(wheels, true);
    float sum = 0;
    int rear = 0;
    for (VehicleWheel* w : wheels) {
      if (w->steered) continue;
      engine::Vec3 d = w->transform().position() - t.position();
      sum += d.x * f.x + d.y * f.y + d.z * f.z;
      ++rear;
    }
    rearAxle_ = rear > 0 ? sum / static_cast<float>(rear) : -v.wheelbase() / 2;
    axleKnown_ = true;
  }
  p.guide = {p.position.x + p.forward.x * rearAxle_, p.position.z + p.forward.z * rearAxle_};
  // Speed from the body itself: the vehicle's own `speed` field is refreshed between frames as
  // well as at steps, and a decision must not depend on how the frames fell.
  if (const auto* body = PartsOf(v).body.Get()) {
    engine::Vec3 vel = body->velocity();
    p.speed = vel.x * f.x + vel.y * f.y + vel.z * f.z;
  }
  p.kmh = p.speed * kMsToKmh;
  return p;
}

namespace {
template <class T>
engine::Handle<T> HandleOf(T* c) {
  return c != nullptr ? c->template Self<T>() : engine::Handle<T>{};
}
}  // namespace

const Autopilot::BusParts& Autopilot::PartsOf(const Vehicle& v) {
  const uint64_t tree = engine::EngineWorld::Of(v.world()).treeVersion();
  if (parts_.bus.Get() != &v || parts_.tree != tree) {
    Vehicle& bus = const_cast<Vehicle&>(v);  // for its handle only
    parts_ = {bus.Self<Vehicle>(), tree, HandleOf(bus.GetComponent<physics::Rigidbody>()),
              HandleOf(bus.GetComponent<physics::BoxCollider>())};
  }
  return parts_;
}

// --- the leg -------------------------------------------------------------------------------

void Autopilot::StartLeg(const Pose& pose) {
  legFrom_ = next_;
  legBackwards_ = LegBackwards(pose);
  // An auto point backed up to is a leg of its own; otherwise the leg runs on while the points
  // keep its direction (an auto point counts as forwards).
  legEnd_ = legFrom_;
  if (!(legBackwards_ && route_[legFrom_].direction == Direction::Auto)) {
    auto backwards = [](const Waypoint& w) { return w.direction == Direction::Backward; };
    while (legEnd_ + 1 < route_.size() && backwards(route_[legEnd_ + 1]) == legBackwards_) ++legEnd_;
  }
  legPoints_.assign(1, pose.position);
  legAt_.assign(1, 0.0f);
  for (size_t i = legFrom_; i <= legEnd_; ++i) {
    Flat a = legPoints_.back(), b{route_[i].position.x, route_[i].position.z};
    legAt_.push_back(legAt_.back() + Len(b.x - a.x, b.z - a.z));
    legPoints_.push_back(b);
  }
  progressPoint_ = SIZE_MAX;
}

bool Autopilot::LegBackwards(const Pose& pose) const {
  const Waypoint& w = route_[legFrom_];
  if (w.direction != Direction::Auto) return w.direction == Direction::Backward;
  float tx = w.position.x - pose.position.x, tz = w.position.z - pose.position.z;
  return std::fabs(SignedAngle(pose.forward.x, pose.forward.z, tx, tz)) > kReverseAngle && Len(tx, tz) < kReverseReach;
}

Autopilot::Flat Autopilot::PointAlongLeg(float s, Flat* tangent) const {
  // Segment k runs from leg point k to k + 1; past the end, straight on along the last one.
  size_t k = 0;
  while (k + 2 < legPoints_.size() && s > legAt_[k + 1]) ++k;
  Flat a = legPoints_[k], b = legPoints_[std::min(k + 1, legPoints_.size() - 1)];
  float len = legAt_[std::min(k + 1, legAt_.size() - 1)] - legAt_[k];
  Flat dir = len > 1e-4f ? Flat{(b.x - a.x) / len, (b.z - a.z) / len} : Flat{0, 0};
  if (tangent != nullptr) *tangent = dir;
  float along = s - legAt_[k];
  return {a.x + dir.x * along, a.z + dir.z * along};
}

float Autopilot::ProgressOf(Flat p) const {
  // From the segment being driven on: a point passed is not looked back to.
  float best = 1e30f, at = 0;
  const size_t last = legPoints_.size() - 2;
  for (size_t k = next_ > legFrom_ ? std::min(next_ - legFrom_, last) : 0; k <= last; ++k) {
    Flat a = legPoints_[k], b = legPoints_[k + 1];
    float len = legAt_[k + 1] - legAt_[k];
    float t = len > 1e-4f ? Dot(p.x - a.x, p.z - a.z, b.x - a.x, b.z - a.z) / (len * len) : 0;
    // The last segment reaches on past its end.
    t = std::max(t, 0.0f);
    if (k != last) t = std::min(t, 1.0f);
    float d = Len(a.x + (b.x - a.x) * t - p.x, a.z + (b.z - a.z) * t - p.z);
    if (d < best - 1e-4f) {
      best = d;
      at = legAt_[k] + t * len;
    }
  }
  return at;
}

void Autopilot::AdvanceAlongRoute(const Pose& pose) {
  // The last point holds the bus once reached, and is left again only by drifting out of the
  // arrival radius.
  const engine::Vec3& last = route_.back().position;
  float toLast = Len(last.x - pose.position.x, last.z - pose.position.z);
  if (arrived_) {
    if (toLast <= arrivalRadius_) return;
    arrived_ = false;
    StartLeg(pose);
  }
  // Points passed along the leg: the one at the end of the segment the bus is on is next.
  float s = ProgressOf(pose.position);
  size_t on = legFrom_;
  for (size_t i = legFrom_; i < legEnd_; ++i)
    if (s >= legAt_[i - legFrom_ + 1]) on = i + 1;
  next_ = std::max(next_, on);
  // The stop point at the leg's end: reached, the next leg starts here.
  const engine::Vec3& stop = route_[legEnd_].position;
  float left = LegLength() - s;
  float toStop = Len(stop.x - pose.position.x, stop.z - pose.position.z);
  if (legEnd_ + 1 == route_.size()) {
    // On a planned way the last point is driven right up to, the bus creeping on as it lines up
    // (the line into a bay); otherwise it is reached within part of the arrival radius.
    bool reached = legPoints_.size() > 2 ? left <= kStopReach && toLast <= arrivalRadius_ : toLast <= arrivalRadius_ * kLastShare;
    if (reached) {
      arrived_ = true;
      next_ = legEnd_;
    } else if (left < -kOvershoot && std::fabs(pose.kmh) < kStuckKmh) {
      StartLeg(pose);  // stopped past the point and off it: drive to it again
    }
    return;
  }
  if (left <= kStopReach || toStop <= kStopRadius) {
    next_ = legEnd_ + 1;
    StartLeg(pose);
  }
}

Autopilot::Controls Autopilot::HoldArrived(const Vehicle& v) const {
  // Held on the handbrake: an automatic's brake pedal would put it into reverse.
  Controls c;
  c.backwards = lastBackwards_;
  c.handbrake = true;
  c.gear = v.gear == Vehicle::kReverse && VehicleSettings::automaticGear ? 1 : v.gear;
  return c;
}

// --- recoveries ----------------------------------------------------------------------------

void Autopilot::WatchProgress(const Vehicle& v, const Pose& pose, float seconds) {
  // Progress: a drive that gets no nearer for a while tries the other direction for a moment.
  // Each new point, and each change of direction, starts the count afresh.
  float remaining = LegLength() - pose.progress;
  if (progressPoint_ != next_ || manoeuvreLeft_ > 0 || escapeLeft_ > 0) {
    progressPoint_ = next_;
    bestRemaining_ = remaining;
    noProgressFor_ = 0;
  } else if (remaining < bestRemaining_ - kProgressStep) {
    bestRemaining_ = remaining;
    noProgressFor_ = 0;
  } else if ((noProgressFor_ += seconds) >= kNoProgressAfter) {
    manoeuvreLeft_ = kManoeuvreFor;
    manoeuvreBackwards_ = !lastBackwards_;
    noProgressFor_ = 0;
  }
  // Stuck against something: back off for a moment, steering the other way.
  const bool automatic = VehicleSettings::automaticGear;
  bool pushing = v.fuelInput > kPressed || (automatic && v.gear == Vehicle::kReverse && v.brakeInput > kPressed);
  stuckFor_ = (escapeLeft_ <= 0 && pushing && std::fabs(pose.kmh) < kStuckKmh) ? stuckFor_ + seconds : 0;
  if (stuckFor_ >= kStuckAfter) {
    escapeLeft_ = kEscapeFor;
    stuckFor_ = 0;
  }
}

Autopilot::Intent Autopilot::ChooseDirection(const Vehicle& v, const Pose& pose, float seconds) {
  const Waypoint& target = route_[legEnd_];
  float tx = target.position.x - pose.position.x, tz = target.position.z - pose.position.z;
  float ahead = Dot(tx, tz, pose.forward.x, pose.forward.z), side = Dot(tx, tz, pose.right.x, pose.right.z);

  // A point inside the circle of the tightest turn cannot be reached by turning towards it,
  // forwards or backwards. One nearly in line is reached straight; any other is first put
  // outside the circle by going straight away from it, far enough to turn in afterwards.
  float radius = v.turningRadius() * kClearMargin;
  float sign = side >= 0 ? 1.0f : -1.0f;
  float fromCentre = Len(tx - pose.right.x * radius * sign, tz - pose.right.z * radius * sign);
  bool inLine = std::fabs(side) <= arrivalRadius_ * 0.5f;
  // (Only on a leg of one stretch: a longer one is a planned way, kept to.)
  bool insideTurn = fromCentre < radius && next_ == legEnd_ && legPoints_.size() <= 2;
  if (!clearing_ && insideTurn && !inLine) {
    clearing_ = true;
    clearingBackwards_ = ahead > 0;
  } else if (clearing_ && (fromCentre > radius * kClearedAt || inLine)) {
    clearing_ = false;
    recovering_ = legPoints_.size() <= 2;
  }

  // A leg of one stretch is planned afresh after a recovery, straight from where the bus then
  // is; a longer one is the way to keep to (the line into a bay), and the bus goes back along it.
  const bool plannedWay = legPoints_.size() > 2;
  Intent intent;
  if (escapeLeft_ > 0) {
    escapeLeft_ -= seconds;
    intent.backwards = !lastBackwards_;
    recovering_ = !plannedWay;
  } else if (manoeuvreLeft_ > 0) {
    manoeuvreLeft_ -= seconds;
    intent.backwards = manoeuvreBackwards_;
    recovering_ = !plannedWay;
  } else if (clearing_) {
    intent.backwards = clearingBackwards_;
    intent.straight = !plannedWay;
  } else if (insideTurn && inLine) {
    intent.backwards = ahead < 0;
    intent.straight = true;
  } else {
    if (recovering_) {
      // Back from a recovery: the way on is planned afresh from here.
      recovering_ = false;
      StartLeg(pose);
    }
    intent.backwards = legBackwards_;
  }
  if (escapeLeft_ <= 0 && manoeuvreLeft_ <= 0) {
    if (intent.backwards != lastBackwards_) noProgressFor_ = 0;
    lastBackwards_ = intent.backwards;
  }
  return intent;
}

// --- how fast ------------------------------------------------------------------------------

float Autopilot::PlanSpeed(const Vehicle& v, const Pose& pose, const Intent& intent) const {
  float wanted = std::min({kCruiseKmh, v.topSpeed * kTopSpeedShare, maxKmh_});
  const float s = pose.progress;
  // Slow for the corners ahead on the leg, in time to take each at its speed.
  for (size_t k = 1; k + 1 < legPoints_.size(); ++k) {
    float before = legAt_[k];
    if (before < s) continue;
    Flat a = legPoints_[k - 1], b = legPoints_[k], c = legPoints_[k + 1];
    float corner = std::fabs(SignedAngle(b.x - a.x, b.z - a.z, c.x - b.x, c.z - b.z));
    float cornerKmh = corner > kSharpCorner ? kTurnKmh : corner > kBend ? kBendKmh : wanted;
    float reach = std::sqrt(cornerKmh * cornerKmh / (kMsToKmh * kMsToKmh) + 2 * kComfortDecel * (before - s)) * kMsToKmh;
    wanted = std::min(wanted, reach);
  }
  // Come to rest at the leg's end.
  float left = std::max(0.0f, LegLength() - s - kStopReach);
  float stop = std::sqrt(2 * kComfortDecel * left) * kMsToKmh;
  wanted = std::min(wanted, std::max(kCreepKmh, stop));
  // Facing well away from the way: turn at walking pace.
  Flat look = PointAlongLeg(s + kLookaheadMin);
  float off = SignedAngle(pose.forward.x, pose.forward.z, look.x - pose.position.x, look.z - pose.position.z);
  if (!intent.backwards && std::fabs(off) > kFacingAway) wanted = std::min(wanted, kFacingAwayKmh);
  if (intent.backwards || intent.straight) wanted = std::min(wanted, kReverseKmh);
  return wanted;
}

float Autopilot::YieldToCrossing(const Vehicle& v, const Pose& pose, const Intent& intent, float seconds) {
  constexpr float kGo = 1e9f;
  clock_ += seconds;
  // The moving bodies of the world (animated, kinematic), looked up now and then.
  moverSearchIn_ -= seconds;
  if (moverSearchIn_ <= 0) {
    moverSearchIn_ = kMoverSearchEvery;
    for (engine::Component* c : engine::EngineWorld::Of(v.world()).FindComponents(engine::TypeOf<physics::Rigidbody>(), false)) {
      auto* body = static_cast<physics::Rigidbody*>(c);
      if (!body->isKinematic || &body->gameObject() == &v.gameObject()) continue;
      bool known = std::any_of(movers_.begin(), movers_.end(), [&](const Mover& m) { return m.body.Get() == body; });
      if (!known) movers_.push_back({body->Self<physics::Rigidbody>()});
    }
    std::erase_if(movers_, [](const Mover& m) { return !m.body; });
  }
  if (movers_.empty()) return kGo;

  // The bus: its half extents, and the straight way it goes from its leading end.
  float halfLength = 5.5f, halfWidth = 1.25f;
  if (const auto* box = PartsOf(v).box.Get()) {
    engine::Vec3 h = box->WorldHalfExtents();
    halfLength = h.z;
    halfWidth = h.x;
  }
  const float dirSign = intent.backwards ? -1.0f : 1.0f;
  const Flat along{pose.forward.x * dirSign, pose.forward.z * dirSign};
  const Flat lead{pose.position.x + along.x * halfLength, pose.position.z + along.z * halfLength};
  const float busSpeed = std::max(0.0f, pose.speed * dirSign);
  // Seconds the bus takes to go `s` metres from now, speeding up to its crossing pace.
  auto timeFor = [&](float s) {
    const float top = std::max(kCrossingMs, busSpeed);
    float t = (top - busSpeed) / kCrossingAccel;
    float d = (busSpeed + top) / 2 * t;
    if (s <= d) return (-busSpeed + std::sqrt(busSpeed * busSpeed + 2 * kCrossingAccel * s)) / kCrossingAccel;
    return t + (s - d) / top;
  };

  float limit = kGo;
  for (Mover& m : movers_) {
    physics::Rigidbody* body = m.body.Get();
    if (body == nullptr) continue;
    // Its velocity over a while (an animated body moves once a frame, not at every step), and
    // how far along its way it has been seen to go either way: a car that drives to and fro
    // comes back from its far end.
    engine::Vec3 at = body->transform().position();
    if (!m.seen || clock_ - m.lastTime >= kMoverSample) {
      if (m.seen) m.velocity = (at - m.last) * (1.0f / (clock_ - m.lastTime));
      m.last = at;
      m.lastTime = clock_;
      m.seen = true;
    }
    if (!body->gameObject().activeInHierarchy()) continue;
    float speed = Len(m.velocity.x, m.velocity.z);
    if (speed < kMovingMs) continue;
    Flat u{m.velocity.x / speed, m.velocity.z / speed};
    if (!m.ranged) {
      m.axis = u;
      m.lo = m.hi = Dot(at.x, at.z, u.x, u.z);
      m.ranged = true;
    }
    const float s = Dot(at.x, at.z, m.axis.x, m.axis.z);
    m.lo = std::min(m.lo, s);
    m.hi = std::max(m.hi, s);
    float reach = 2.5f;
    if (const auto* box = body->gameObject().GetComponent<physics::BoxCollider>()) {
      engine::Vec3 h = box->WorldHalfExtents();
      reach = Len(h.x, h.z);
    }
    // Where the bus's way crosses the mover's: traffic along the way is none of this.
    float sine = along.x * m.axis.z - along.z * m.axis.x;
    if (std::fabs(sine) < kCrossingSine) continue;
    float offLead = (lead.x - at.x) * m.axis.z - (lead.z - at.z) * m.axis.x;
    float cross = -offLead / sine;  // metres from the bus's leading end to the mover's line
    float band = (reach + kYieldSide) / std::fabs(sine);
    float enter = cross - band, leave = cross + band + 2 * halfLength;
    if (leave < 0 || enter > kYieldAhead) continue;  // passed it, or still far off
    if (enter < busSpeed * busSpeed / (2 * kYieldBrake)) continue;  // too close to stop: go on and clear it
    // When the mover is at the crossing: straight there if it is coming, or by way of its far end
    // if it is going away; against when the bus would be there.
    float sCross = Dot(lead.x + along.x * cross, lead.z + along.z * cross, m.axis.x, m.axis.z);
    float way = Dot(u.x, u.z, m.axis.x, m.axis.z) >= 0 ? 1.0f : -1.0f;
    float toCross = (sCross - s) * way;
    float far = way > 0 ? m.hi : m.lo;
    float there = toCross >= 0 ? toCross : std::fabs(far - s) + std::fabs(far - sCross);
    float zone = halfWidth / std::fabs(sine) + reach + kYieldSide;
    float moverIn = std::max(0.0f, (there - zone) / speed), moverOut = (there + zone) / speed;
    if (toCross < 0 && toCross + zone > 0) moverIn = 0;  // still at the crossing, going away
    float busIn = timeFor(enter), busOut = timeFor(leave);
    if (busIn < moverOut + kYieldGap && moverIn < busOut + kYieldGap)
      // Wait for it, stopping short of its way.
      limit = std::min(limit, std::sqrt(2 * kComfortDecel * std::max(0.0f, enter - kWaitShort)) * kMsToKmh);
  }
  // Once waiting, wait on until the way has been clear for a moment.
  if (limit < kGo) {
    yieldLeft_ = kYieldHold;
    yieldLimit_ = limit;
  } else if (yieldLeft_ > 0) {
    yieldLeft_ -= seconds;
  }
  return yieldLeft_ > 0 ? yieldLimit_ : kGo;
}

// --- where to steer ------------------------------------------------------------------------

float Autopilot::SteerAlongPath(const Vehicle& v, const Pose& pose, const Intent& intent) const {
  if (intent.straight) return 0;
  if (escapeLeft_ > 0) {
    // Getting free: the wheels the other way round from the way to the point.
    const engine::Vec3& t = route_[next_].position;
    float angle = SignedAngle(pose.forward.x, pose.forward.z, t.x - pose.position.x, t.z - pose.position.z);
    return std::copysign(1.0f, -angle);
  }
  // Pure pursuit: the arc from the rear axle through a point ahead on the path.
  float speed = std::fabs(pose.speed);
  float lookahead = intent.backwards ? kLookaheadBack : std::clamp(kLookaheadMin + kLookaheadPerMs * speed, kLookaheadMin, kLookaheadMax);
  // The route is the way of the bus's origin; the rear axle follows the same way set back along
  // it (ahead of the origin on a leg backed along), so the look-ahead point is set back likewise.
  // Going against the leg's way (to get a better start at its end), the point lies behind.
  const float along = intent.backwards == legBackwards_ ? 1.0f : -1.0f;
  Flat tangent;
  Flat ahead = PointAlongLeg(pose.progress + along * lookahead, &tangent);
  float setBack = legBackwards_ ? -rearAxle_ : rearAxle_;
  Flat target{ahead.x + tangent.x * setBack, ahead.z + tangent.z * setBack};
  float tx = target.x - pose.guide.x, tz = target.z - pose.guide.z;
  float d = std::max(Len(tx, tz), 1e-3f);
  Flat motion = intent.backwards ? Flat{-pose.forward.x, -pose.forward.z} : pose.forward;
  float alpha = SignedAngle(motion.x, motion.z, tx, tz) / kRadToDeg;
  float curvature = 2 * std::sin(alpha) / d;
  float wheel = std::atan(curvature * v.wheelbase()) * kRadToDeg;  // degrees, positive to the right
  if (intent.backwards) wheel = -wheel;  // backing up, the tail goes the way the wheels turn
  // The vehicle narrows its lock with speed; ask for the angle within the lock it has now.
  const VehicleTune& tune = v.tune();
  float lock = tune.maxSteerAngle;
  if (speed * speed > 1e-3f) lock = std::min(lock, std::atan(tune.steerLateralAccel * v.wheelbase() / (speed * speed)) * kRadToDeg);
  return std::clamp(wheel / std::max(lock, 1.0f), -1.0f, 1.0f);
}

// --- pedals and gears ----------------------------------------------------------------------

Autopilot::Controls Autopilot::Pedals(const Vehicle& v, const Pose& pose, const Intent& intent, float wanted, float steer) const {
  const bool automatic = VehicleSettings::automaticGear;
  Controls c;
  c.steer = steer;
  c.gear = v.gear;
  c.wantedKmh = wanted;
  c.backwards = intent.backwards;
  float along = intent.backwards ? -pose.kmh : pose.kmh;  // speed in the way we want to go
  float error = wanted - along;
  float drive = along < -kRollingBack ? 0.0f : std::clamp(error * kThrottleGain, 0.0f, 1.0f);
  float brake = along < -kRollingBack ? 1.0f : (error < -kBrakeDeadband ? std::clamp(-error * kBrakeGain, 0.0f, 1.0f) : 0.0f);
  if (wanted <= 0 && std::fabs(pose.kmh) < kStuckKmh) {
    // Waiting: stand on the brake (an automatic held on the handbrake, as its brake reverses).
    c.brake = automatic ? 0.0f : 1.0f;
    c.handbrake = automatic;
    return c;
  }

  if (intent.backwards) {
    if (pose.kmh > kRollingBack) {
      // Still rolling forwards: brake to a stop before reverse goes in.
      c.brake = 1;
      if (automatic && c.gear < 1) c.gear = 1;
      return c;
    }
    c.gear = Vehicle::kReverse;
    if (automatic) {
      // An automatic bus in reverse drives backwards on the brake pedal and brakes on the other.
      c.throttle = brake;
      c.brake = brake > 0 ? 0.0f : drive;
    } else {
      c.throttle = brake > 0 ? 0.0f : drive;
      c.brake = brake;
    }
    return c;
  }
  if (pose.kmh < -kRollingBack) {
    // Still rolling backwards: stop first (in reverse, an automatic brakes on the throttle).
    if (automatic && v.gear == Vehicle::kReverse) c.throttle = 1;
    else c.brake = 1;
    return c;
  }
  if (c.gear < 1) c.gear = 1;
  if (!automatic) {
    // A manual gearbox is shifted by engine speed, as a driver would.
    const VehicleTune& t = v.tune();
    if (v.engineRpm > t.shiftUpRpm && c.gear < v.gearCount()) ++c.gear;
    else if (v.engineRpm < t.shiftDownRpm && c.gear > 1) --c.gear;
  }
  c.throttle = brake > 0 ? 0.0f : drive;
  c.brake = brake;
  return c;
}

}  // namespace vehicle
