#include "key_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/keyboard.h"

namespace app {

namespace {

// The keys of the game's key table that drive.
const std::string kThrottle = "Up";
const std::string kBrake = "Down";
const std::string kLeft = "Left";
const std::string kRight = "Right";
const std::string kHandbrake = "Space";
const std::string kGearUp = "X";
const std::string kGearDown = "Z";

constexpr float kDecisionSeconds = KeyDriver::kStepsPerDecision * engine::EngineWorld::kFixedDeltaTime;
// km/h: the drive key is held while slower than wanted by this much, the brake key while faster
// by this much, or going the wrong way by this much.
constexpr float kBelowWanted = 0.5f;
constexpr float kAboveWanted = 2.0f;
constexpr float kWrongWay = 1.0f;
// How much steering the decisions may owe: past the next decision, steering owed is steering late.
constexpr float kSteerOwedMost = 0.5f;

// Which way a gear drives: -1 backwards, 1 forwards, 0 neutral.
int WayOf(int gear) { return gear == vehicle::Vehicle::kReverse ? -1 : gear >= 1 ? 1 : 0; }

}  // namespace

KeyDriver::KeyDriver(engine::EngineWorld& world, std::shared_ptr<vehicle::Autopilot> pilot)
    : world_(world), pilot_(std::move(pilot)) {}

void KeyDriver::Drive(vehicle::Vehicle& v) {
  if (steps_++ % kStepsPerDecision != 0) return;
  vehicle::Autopilot::Controls c = pilot_->Decide(v, kDecisionSeconds);
  // The pedals as a driver at the keys works them: the drive key while slower than wanted, the
  // brake key when well faster (or going the wrong way), neither in between. In reverse an
  // automatic drives on the brake pedal and brakes on the other.
  const bool automatic = vehicle::VehicleSettings::automaticGear;
  const bool swapped = automatic && v.gear == vehicle::Vehicle::kReverse;
  const float along = c.backwards ? -v.speed : v.speed;  // km/h the way the bus is to go
  bool drive = c.wantedKmh > 0 && along > -kWrongWay && along < c.wantedKmh - kBelowWanted;
  bool brake = along < -kWrongWay || along > c.wantedKmh + kAboveWanted || (c.wantedKmh <= 0 && !c.handbrake);
  if (!automatic) {
    Gear(v, c.gear);
    // In the wrong gear for the way to go, the bus is held on the brake until the gear is in.
    if (WayOf(v.gear) != WayOf(c.gear)) {
      drive = false;
      brake = true;
    }
  } else if (c.backwards != (v.gear == vehicle::Vehicle::kReverse)) {
    // An automatic changes between drive and reverse itself: with the brake held at a standstill
    // it goes into reverse, with the throttle in reverse into drive.
    drive = c.backwards ? false : true;
    brake = c.backwards;
  }
  Hold(swapped ? kBrake : kThrottle, drive);
  Hold(swapped ? kThrottle : kBrake, brake && !drive);
  Hold(kHandbrake, c.handbrake);
  // A steering key is let go before the other is pressed (or before it is pressed again): the
  // key then takes hold of the wheel where it stands.
  SteerKey steer = Steering(v, c.steer);
  if (steer.way >= 0 || steer.afresh) Hold(kLeft, false);
  if (steer.way <= 0 || steer.afresh) Hold(kRight, false);
  Hold(kLeft, steer.way < 0);
  Hold(kRight, steer.way > 0);
}

KeyDriver::SteerKey KeyDriver::Steering(const vehicle::Vehicle& v, float wanted) {
  // What each choice gives over the next decision. The steer buttons steer fully while held and
  // not at all once let go. The steering wheel turns by a lock from where it stands when a key
  // takes hold of it (so a key pressed while the wheel is turned the other way brings it only
  // about straight; pressed again, it turns it on), stays while the key is held, and once let go
  // springs back at its own pace.
  const float now = v.steerInput;
  const bool left = std::find(down_.begin(), down_.end(), kLeft) != down_.end();
  const bool right = std::find(down_.begin(), down_.end(), kRight) != down_.end();
  struct Choice {
    float level;  // the steering input over the decision, on average
    SteerKey key;
  };
  std::vector<Choice> choices;
  const auto* wheel = world_.FindObjectOfType<vehicle::SteeringWheel>();
  if (wheel != nullptr && wheel->isActiveAndEnabled()) {
    float back = std::min(std::fabs(now), wheel->returnSpeed * kDecisionSeconds / std::max(wheel->maxAngle, 1.0f));
    choices = {{now - std::copysign(back / 2, now), {0, false}},
               {std::min(1.0f, now + 1), {1, true}},
               {std::max(-1.0f, now - 1), {-1, true}}};
    if (right) choices.push_back({now, {1, false}});
    if (left) choices.push_back({now, {-1, false}});
  } else {
    choices = {{0, {0, false}}, {1, {1, false}}, {-1, {-1, false}}};
  }
  // The road wheels follow the input at their own rate: a short press turns them only a little.
  // What counts is where they point, in the input's units (the lock the bus has at this speed).
  const vehicle::VehicleTune& tune = v.tune();
  float speed = v.speed / 3.6f;
  float lock = tune.maxSteerAngle;
  if (speed * speed > 1e-3f) lock = std::min(lock, std::atan(tune.steerLateralAccel * v.wheelbase() / (speed * speed)) * 57.29578f);
  lock = std::max(lock, 1.0f);
  float roadWheels = now;
  std::vector<vehicle::VehicleWheel*> wheels;
  v.gameObject().GetComponentsInChildren(wheels, true);
  for (const vehicle::VehicleWheel* w : wheels)
    if (w->steered) roadWheels = w->steerAngle() / lock;
  const float turn = tune.steerSpeed * tune.maxSteerAngle * kDecisionSeconds / lock;  // the most they turn in a decision
  auto pointing = [&](float level) { return roadWheels + std::clamp(level - roadWheels, -turn, turn) / 2; };
  // The one that leaves least owed.
  Choice best = choices[0];
  for (const Choice& c : choices)
    if (std::fabs(steerOwed_ + wanted - pointing(c.level)) < std::fabs(steerOwed_ + wanted - pointing(best.level))) best = c;
  steerOwed_ = std::clamp(steerOwed_ + wanted - pointing(best.level), -kSteerOwedMost, kSteerOwedMost);
  return best.key;
}

void KeyDriver::Gear(const vehicle::Vehicle& v, int wanted) {
  // One click a decision: a gear key goes down, and up again at the next decision.
  bool clicking = std::find(down_.begin(), down_.end(), kGearUp) != down_.end() ||
                  std::find(down_.begin(), down_.end(), kGearDown) != down_.end();
  Hold(kGearUp, false);
  Hold(kGearDown, false);
  if (clicking || wanted == v.gear) return;
  Hold(wanted > v.gear ? kGearUp : kGearDown, true);
}

void KeyDriver::Hold(const std::string& key, bool down) {
  auto it = std::find(down_.begin(), down_.end(), key);
  if (down == (it != down_.end())) return;
  engine::Keyboard& keyboard = world_.keyboard();
  if (down) {
    keyboard.Press(key);
    down_.push_back(key);
  } else {
    keyboard.Release(key);
    down_.erase(it);
  }
}

void KeyDriver::LetGo() {
  engine::Keyboard& keyboard = world_.keyboard();
  for (const std::string& key : down_) keyboard.Release(key);
  down_.clear();
}

}  // namespace app
