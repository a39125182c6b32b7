/*
 * Turns on-screen presses into writes to the fields of whichever vehicle ActivePlayerVehicle()
 * returns, and turns that vehicle's gear and speed back into label text. Pointer events mostly
 * just record a press: held controls and the steering wheel write their input at the fixed step,
 * while one-shot controls act once per press. Inputs are shared with other writers, so a control
 * writes its release once and then stays silent. The vehicle is looked up at each use, and without
 * one the writes are skipped. A change of the settings version swaps the steering wheel for the
 * two steer buttons or back.
 */
#include "vehicle_controls.h"

#include <algorithm>
#include <cmath>

#include "vehicle.h"

const engine::EnumInfo& engine::EnumTraits<vehicle::VehicleControl>::Info() {
  static const EnumInfo info{"VehicleControl",
                             {{"Throttle", 0},
                              {"Brake", 1},
                              {"SteerLeft", 2},
                              {"SteerRight", 3},
                              {"Handbrake", 4},
                              {"GearUp", 5},
                              {"GearDown", 6},
                              {"Headlights", 7},
                              {"Indicators", 8},
                              {"CameraView", 9}}};
  return info;
}

namespace vehicle {

namespace {

engine::Handle<engine::AudioSource>& ClickSound() {
  static engine::Handle<engine::AudioSource> sound;
  return sound;
}

// Depth first: a child's whole subtree is searched before its next sibling, so the first match in
// that order wins. The root's own name is not tested.
engine::GameObject* FindDescendant(engine::GameObject& root, std::string_view name) {
  for (size_t i = 0; i < root.childCount(); ++i) {
    engine::GameObject* child = root.GetChild(i);
    if (child->name() == name) return child;
    if (engine::GameObject* deeper = FindDescendant(*child, name)) return deeper;
  }
  return nullptr;
}

}  // namespace

void SetClickSound(engine::Handle<engine::AudioSource> source) { ClickSound() = std::move(source); }

void PlayClickSound() {
  if (engine::AudioSource* s = ClickSound().Get()) s->Play();
}

void ResetClickSound() { ClickSound().Reset(); }

// --- VehicleButton ------------------------------------------------------------------------

bool VehicleButton::IsHeldControl() const {
  switch (control) {
    case VehicleControl::Throttle:
    case VehicleControl::Brake:
    case VehicleControl::SteerLeft:
    case VehicleControl::SteerRight:
    case VehicleControl::Handbrake: return true;
    default: return false;
  }
}

// A held control gives its input at the fixed step, before the vehicle's: what the vehicle sees at
// a step never depends on how the frames fell.
void VehicleButton::FixedUpdate() {
  // After a release, applied_ is still set for one more step, which writes the released value.
  // From then on the button writes nothing, and a value set by another writer stands.
  if (IsHeldControl() && (pressed || applied_)) Apply(pressed);
}

void VehicleButton::Update() {
  if (IsHeldControl()) return;
  // Catches a press that did not come through OnPointerDown, which sets applied_ itself and so is
  // not clicked a second time here.
  if (pressed && !applied_) {
    Click();
    applied_ = true;
  } else if (!pressed) {
    applied_ = false;
  }
}

void VehicleButton::OnDisable() {
  // A control leaving the screen lets go of what it held.
  if (IsHeldControl() && applied_) Apply(false);
}

void VehicleButton::OnPointerDown(const engine::PointerEvent&) {
  // Counts the pointers on the button: with two fingers down, lifting one leaves it pressed.
  ++holders_;
  pressed = true;
  if (!IsHeldControl() && !applied_) {
    // A one-shot control acts as the finger goes down, once until it is let go.
    applied_ = true;
    Click();
  }
}

void VehicleButton::OnPointerUp(const engine::PointerEvent&) {
  holders_ = holders_ > 0 ? holders_ - 1 : 0;
  if (holders_ > 0 || heldByCode_) return;
  pressed = false;
  // A one-shot control is ready for the next press at once (two clicks within one frame count
  // twice); a held one lets its input go at its next step.
  if (!IsHeldControl()) applied_ = false;
}

void VehicleButton::Apply(bool down) {
  // Set even when there is no vehicle, so that a release then still ends the calls from
  // FixedUpdate.
  applied_ = down;
  Vehicle* v = ActivePlayerVehicle();
  if (v == nullptr) return;
  switch (control) {
    case VehicleControl::Throttle: v->fuelInput = down ? 1.0f : 0.0f; break;
    case VehicleControl::Brake: v->brakeInput = down ? 1.0f : 0.0f; break;
    // Letting go centres the steering only if it still points to this button's side. If left is
    // released while steerInput is 1, the right button's steering is kept.
    case VehicleControl::SteerLeft:
      if (down) v->steerInput = -1;
      else if (v->steerInput < 0) v->steerInput = 0;
      break;
    case VehicleControl::SteerRight:
      if (down) v->steerInput = 1;
      else if (v->steerInput > 0) v->steerInput = 0;
      break;
    case VehicleControl::Handbrake: v->handbrake = down; break;
    default: break;
  }
}

void VehicleButton::Click() {
  Vehicle* v = ActivePlayerVehicle();
  switch (control) {
    case VehicleControl::GearUp:
      if (v) v->GearUp();
      break;
    case VehicleControl::GearDown:
      if (v) v->GearDown();
      break;
    case VehicleControl::Headlights:
      // Off, low beam, high beam (with the low), off again.
      if (v) {
        // A high beam that is on without the low beam falls through to the last case, which turns
        // both off.
        if (!v->lowBeam && !v->highBeam) v->lowBeam = true;
        else if (!v->highBeam) v->highBeam = true;
        else v->lowBeam = v->highBeam = false;
      }
      PlayClickSound();
      break;
    case VehicleControl::Indicators:
      // Relies on the enumerators running from 0 to 3 without gaps: Hazard gives (3 + 1) % 4 = 0,
      // which is Off.
      if (v) v->indicators = static_cast<IndicatorState>((static_cast<int>(v->indicators) + 1) % 4);
      PlayClickSound();
      break;
    case VehicleControl::CameraView: {
      VehicleCamera* camera = vehicleCamera.Get();
      if (camera == nullptr) camera = world().FindObjectOfType<VehicleCamera>();
      if (camera != nullptr) camera->CycleView();
      PlayClickSound();
      break;
    }
    default: break;  // held controls act while pressed, not per click
  }
}

// --- SteeringWheel ------------------------------------------------------------------------

void SteeringWheel::Drag(float degrees) {
  pressed = true;
  // The same floor of 1 degree as in Steer(), where it keeps a zero maxAngle from dividing by
  // zero.
  float lock = std::max(maxAngle, 1.0f);
  angle = std::isfinite(degrees) ? std::clamp(degrees, -lock, lock) : 0.0f;
}

float SteeringWheel::Steer() const { return std::clamp(angle / std::max(maxAngle, 1.0f), -1.0f, 1.0f); }

// At the fixed step, as the held buttons: the spring back and the steering the vehicle sees.
void SteeringWheel::FixedUpdate() {
  // Springs back without overshooting the centre: with 5 degrees per step, -12 goes to -7, -2 and
  // then exactly 0. This runs even without a vehicle.
  if (!pressed && angle != 0) {
    float back = returnSpeed * engine::World::kFixedDeltaTime;
    angle = std::fabs(angle) <= back ? 0.0f : angle - std::copysign(back, angle);
  }
  Vehicle* v = ActivePlayerVehicle();
  if (v == nullptr) return;
  if (pressed || angle != 0) {
    v->steerInput = Steer();
    // Remembers that the wheel owns the steering, so that reaching the centre writes one final 0
    // and an idle wheel leaves steerInput to others.
    steering_ = true;
  } else if (steering_) {
    v->steerInput = 0;
    steering_ = false;
  }
}

void SteeringWheel::OnPointerDown(const engine::PointerEvent& e) {
  grip_ = e.pointer;
  gripX_ = e.position.x;
  // Drags are measured from the angle at the grip, so catching the wheel while it springs back
  // does not make it jump.
  gripAngle_ = angle;
  gripWidth_ = std::max(1.0f, e.rect.width());
  Drag(angle);
}

void SteeringWheel::OnDrag(const engine::PointerEvent& e) {
  constexpr float kLocksPerWidth = 1.5f;
  if (e.pointer != grip_) return;
  // Dragging across the full width turns one and a half locks. With maxAngle 200 and a width of
  // 300, moving 100 to the right adds 100 degrees; Drag clamps the result.
  Drag(gripAngle_ + (e.position.x - gripX_) / gripWidth_ * kLocksPerWidth * maxAngle);
}

void SteeringWheel::OnPointerUp(const engine::PointerEvent& e) {
  if (e.pointer != grip_) return;
  grip_ = -1;
  Let();
}

// Centres at once, as no fixed step springs the wheel back while it is disabled.
void SteeringWheel::OnDisable() {
  grip_ = -1;
  pressed = false;
  angle = 0;
  if (steering_)
    if (Vehicle* v = ActivePlayerVehicle()) v->steerInput = 0;
  steering_ = false;
}

// --- VehicleControls ----------------------------------------------------------------------

void VehicleControls::OnEnable() { ApplyControlType(); }

void VehicleControls::Update() {
  if (seenVersion_ != VehicleSettings::version()) ApplyControlType();
}

void VehicleControls::ApplyControlType() {
  seenVersion_ = VehicleSettings::version();
  bool wheel = VehicleSettings::controlType == VehicleControlType::SteeringWheel;
  // A configured object takes precedence; the search by name is only the fallback.
  auto resolve = [&](const engine::Handle<engine::GameObject>& configured, std::string_view name) {
    engine::GameObject* o = configured.Get();
    return o != nullptr ? o : FindDescendant(gameObject(), name);
  };
  if (engine::GameObject* o = resolve(steeringWheel, "SteeringWheel")) o->SetActive(wheel);
  if (engine::GameObject* o = resolve(steerLeft, "SteerLeft")) o->SetActive(!wheel);
  if (engine::GameObject* o = resolve(steerRight, "SteerRight")) o->SetActive(!wheel);
}

// --- VehicleReadout -----------------------------------------------------------------------

std::string VehicleReadout::GearText(int gear) {
  if (gear == Vehicle::kReverse) return "R";
  if (gear == Vehicle::kNeutral) return "N";
  return std::to_string(gear);
}

std::string VehicleReadout::SpeedText(float kmh) {
  // Reversing shows as a positive speed, so -12.6 gives "13 km/h". The cap keeps the rounding in
  // range.
  long whole = std::isfinite(kmh) ? std::lround(std::min(std::fabs(kmh), 9999.0f)) : 0;
  return std::to_string(whole) + " km/h";
}

// Makes the next LateUpdate go through the labels even if the values are unchanged.
void VehicleReadout::OnEnable() { shown_ = false; }

void VehicleReadout::LateUpdate() {
  // The labels change only when what they show does (a text change redraws and reallocates).
  Vehicle* v = ActivePlayerVehicle();
  bool present = v != nullptr;
  int gear = present ? v->gear : 0;
  int kmh = present && std::isfinite(v->speed) ? static_cast<int>(std::lround(std::min(std::fabs(v->speed), 9999.0f))) : 0;
  // Compares the rounded speed, so going from 41.6 to 42.3 changes nothing. Presence is compared
  // separately because no vehicle yields the same zeros as one standing in neutral.
  if (shown_ && present == shownVehicle_ && gear == shownGear_ && kmh == shownKmh_) return;
  Show(gearLabel, present ? GearText(gear) : "");
  Show(speedLabel, present ? SpeedText(static_cast<float>(kmh)) : "");
  shown_ = true;
  shownVehicle_ = present;
  shownGear_ = gear;
  shownKmh_ = kmh;
}

void VehicleReadout::Show(const engine::Handle<engine::GameObject>& label, const std::string& text) {
  engine::GameObject* o = label.Get();
  if (o == nullptr) return;
  // Compares per label, so a change of speed alone leaves the gear text untouched.
  if (auto* t = o->GetComponent<engine::Text>(); t != nullptr && t->text != text) t->text = text;
}

}  // namespace vehicle
