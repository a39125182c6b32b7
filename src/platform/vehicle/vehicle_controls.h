#pragma once
// The on-screen driving controls. Each control drives the package's active player vehicle, and
// takes pointers from the engine's event system (several fingers at once, each its own).
//  - VehicleButton: one button of the controls, by its `control`. The pedals, the steer buttons
//    and the handbrake act while pressed (pointers hold them down, or code sets `pressed`) and
//    let their input go back to zero when the last pointer lets go. The gear, headlight,
//    indicator and camera buttons act once per press (as the pointer goes down); the last three
//    play the registered click sound.
//  - SteeringWheel: a pointer that grabs it turns it as it moves across (across the wheel's
//    width, one and a half times its lock); it steers in proportion. Let go, it springs back to
//    the centre and the steering with it.
//  - VehicleControls: on the controls' root, shows the steering wheel or the steer buttons as
//    the package's control type says.
//  - VehicleReadout: the gear ("R", "N", "1", "2", ...) and the speed ("23 km/h") of the player
//    vehicle on two text labels.
// The objects of the game's controls are named "ThrottlePedal", "BrakePedal", "SteerLeft",
// "SteerRight", "SteeringWheel", "Handbrake", "GearUp", "GearDown", "Headlights", "Indicators"
// and "CameraButton".
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace vehicle {

class VehicleCamera;

enum class VehicleControl {
  Throttle,
  Brake,
  SteerLeft,
  SteerRight,
  Handbrake,
  GearUp,
  GearDown,
  Headlights,
  Indicators,
  CameraView,
};

class VehicleButton : public engine::Component, public engine::PointerHandler {
 public:
  VehicleControl control = VehicleControl::Throttle;
  bool pressed = false;
  // The camera the camera button switches; empty: the scene's VehicleCamera.
  engine::Handle<VehicleCamera> vehicleCamera;

  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;

  // Held down (true) or let go (false), by a pointer or by code.
  // Held by code stays held when a finger on it lets go (the stunt finish holds the brake whatever
  // the player's keys do); let go by code, it stays down while a finger holds it.
  void SetPressed(bool down) {
    heldByCode_ = down;
    pressed = down || holders_ > 0;
  }
  void Hold() { SetPressed(true); }
  void Release() { SetPressed(false); }
  // A click: the one-shot action of the gear, headlight, indicator and camera buttons.
  void Click();
  // Whether this control acts while held rather than once per click.
  bool IsHeldControl() const;

  bool TakesPress() const override { return true; }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

  template <class B>
  static void Describe(B& t) {
    t.Field("control", &VehicleButton::control);
    t.Field("pressed", &VehicleButton::pressed);
    t.Field("vehicleCamera", &VehicleButton::vehicleCamera);
    t.Operation("Hold", &VehicleButton::Hold);
    t.Operation("Release", &VehicleButton::Release);
    t.Operation("Click", &VehicleButton::Click);
  }

 private:
  void Apply(bool down);
  bool applied_ = false;  // the input of a held control is in the vehicle
  int holders_ = 0;       // pointers holding it down
  bool heldByCode_ = false;
};

class SteeringWheel : public engine::Component, public engine::PointerHandler {
 public:
  float maxAngle = 450;      // degrees of the wheel at full lock either way
  float returnSpeed = 900;   // degrees per second back to the centre once let go
  float angle = 0;           // degrees, negative to the left
  bool pressed = false;      // held by a pointer (or by code)

  void FixedUpdate() override;
  void OnDisable() override;
  // A pointer holds the wheel at `degrees` (clamped to the lock).
  void Drag(float degrees);
  void Let() { pressed = false; }
  // The steer input the wheel gives, -1..1.
  float Steer() const;

  bool TakesPress() const override { return true; }
  bool TakesDrag() const override { return true; }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

  template <class B>
  static void Describe(B& t) {
    t.Field("maxAngle", &SteeringWheel::maxAngle);
    t.Field("returnSpeed", &SteeringWheel::returnSpeed);
    t.Field("angle", &SteeringWheel::angle);
    t.Field("pressed", &SteeringWheel::pressed);
    t.Operation("Let", &SteeringWheel::Let);
  }

 private:
  bool steering_ = false;  // the wheel's input is in the vehicle
  // The pointer that turns it: where it went down and the angle then.
  int grip_ = -1;
  float gripX_ = 0, gripAngle_ = 0, gripWidth_ = 1;
};

class VehicleControls : public engine::Component {
 public:
  // Empty: the children named "SteeringWheel", "SteerLeft" and "SteerRight".
  engine::Handle<engine::GameObject> steeringWheel;
  engine::Handle<engine::GameObject> steerLeft;
  engine::Handle<engine::GameObject> steerRight;

  void OnEnable() override;
  void Update() override;
  // Shows the wheel or the buttons for the package's control type now.
  void ApplyControlType();

  template <class B>
  static void Describe(B& t) {
    t.Field("steeringWheel", &VehicleControls::steeringWheel);
    t.Field("steerLeft", &VehicleControls::steerLeft);
    t.Field("steerRight", &VehicleControls::steerRight);
    t.Operation("ApplyControlType", &VehicleControls::ApplyControlType);
  }

 private:
  uint64_t seenVersion_ = 0;
};

// Shows the active player vehicle's gear and speed, each frame, on the Text of `gearLabel` and
// of `speedLabel` (either may be empty); with no player vehicle both labels are blank.
class VehicleReadout : public engine::Component {
 public:
  engine::Handle<engine::GameObject> gearLabel;
  engine::Handle<engine::GameObject> speedLabel;

  void OnEnable() override;
  void LateUpdate() override;

  // What the labels show for a gear (Vehicle::gear) and a speed (km/h, either way).
  static std::string GearText(int gear);
  static std::string SpeedText(float kmh);

  template <class B>
  static void Describe(B& t) {
    t.Field("gearLabel", &VehicleReadout::gearLabel);
    t.Field("speedLabel", &VehicleReadout::speedLabel);
  }

 private:
  void Show(const engine::Handle<engine::GameObject>& label, const std::string& text);
  int shownGear_ = 0;
  int shownKmh_ = -1;
  bool shownVehicle_ = false;
  bool shown_ = false;  // the labels hold what the fields above say
};

}  // namespace vehicle

template <>
struct engine::EnumTraits<vehicle::VehicleControl> {
  static const EnumInfo& Info();
};
