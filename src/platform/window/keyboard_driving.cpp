/*
 * Turns the driving keys of a frame into changes on the on-screen controls, or on the player's
 * vehicle where a control is not shown. Apply compares the held keys with those of the last call,
 * looks the shown controls up in the world only when something changed or a one-shot key came in,
 * and passes on just the differences. It then stores the new state, so it has to see the keys of
 * each frame for a release to get through.
 */
#include "keyboard_driving.h"

#include <map>

#include "canvas_view.h"
#include "game_window.h"
#include "vehicle/vehicle.h"

namespace window {

namespace {

using vehicle::VehicleButton;
using vehicle::VehicleControl;

struct Controls {
  std::map<VehicleControl, VehicleButton*> buttons;  // the shown one of each control
  vehicle::SteeringWheel* wheel = nullptr;
};

// Only active objects with enabled components count. `emplace` keeps the first button found for a
// control, and the first wheel wins likewise.
Controls ShownControls(engine::World& world) {
  Controls c;
  world.ForEachObject([&](engine::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    if (auto* b = o.GetComponent<VehicleButton>(); b != nullptr && b->enabled()) c.buttons.emplace(b->control, b);
    if (auto* w = o.GetComponent<vehicle::SteeringWheel>(); w != nullptr && w->enabled() && c.wheel == nullptr) c.wheel = w;
  });
  return c;
}

}  // namespace

void KeyboardDriving::Apply(engine::World& world, const DrivingKeys& keys, const CanvasView& canvas) {
  bool throttle = keys.throttle > 0, brake = keys.brake > 0, left = keys.steer < 0, right = keys.steer > 0;
  bool changed = throttle != throttle_ || brake != brake_ || left != left_ || right != right_ || keys.handbrake != handbrake_;
  bool oneShot = keys.cameraView || keys.headlights || keys.engine;
  if (!changed && !oneShot) return;
  Controls shown = ShownControls(world);
  vehicle::Vehicle* bus = vehicle::ActivePlayerVehicle();

  // Acts on a change alone: a key held over many frames presses its button once and releases it
  // once. `direct` runs only when no such button is shown and there is a vehicle.
  auto hold = [&](VehicleControl control, bool now, bool before, auto direct) {
    if (now == before) return;
    if (auto it = shown.buttons.find(control); it != shown.buttons.end()) it->second->SetPressed(now);
    else if (bus != nullptr) direct(*bus, now);
  };
  hold(VehicleControl::Throttle, throttle, throttle_, [](vehicle::Vehicle& v, bool d) { v.fuelInput = d ? 1.0f : 0.0f; });
  hold(VehicleControl::Brake, brake, brake_, [](vehicle::Vehicle& v, bool d) { v.brakeInput = d ? 1.0f : 0.0f; });
  hold(VehicleControl::Handbrake, keys.handbrake, handbrake_, [](vehicle::Vehicle& v, bool d) { v.handbrake = d; });
  bool buttonsShown = shown.buttons.count(VehicleControl::SteerLeft) || shown.buttons.count(VehicleControl::SteerRight);
  if (left != left_ || right != right_) {
    if (buttonsShown || shown.wheel == nullptr) {
      // Releasing clears the steering only if it still points that way. Going from right to left
      // in one frame, the left key sets -1 first, and the right key's release then finds no
      // positive value and leaves it.
      hold(VehicleControl::SteerLeft, left, left_, [](vehicle::Vehicle& v, bool d) {
        if (d) v.steerInput = -1;
        else if (v.steerInput < 0) v.steerInput = 0;
      });
      hold(VehicleControl::SteerRight, right, right_, [](vehicle::Vehicle& v, bool d) {
        if (d) v.steerInput = 1;
        else if (v.steerInput > 0) v.steerInput = 0;
      });
    } else if (left || right) {
      // The wheel is turned in proportion to its own range: a steer of -1 with a maxAngle of 200
      // drags it to -200. Steer buttons, when shown, take precedence over it.
      shown.wheel->Drag(keys.steer * shown.wheel->maxAngle);
    } else {
      shown.wheel->Let();
    }
  }
  // Stored only after the calls above, which compare against the old values.
  throttle_ = throttle, brake_ = brake, left_ = left, right_ = right, handbrake_ = keys.handbrake;

  if (keys.cameraView) {
    if (auto it = shown.buttons.find(VehicleControl::CameraView); it != shown.buttons.end()) it->second->Click();
    else if (auto* camera = world.FindObjectOfType<vehicle::VehicleCamera>()) camera->CycleView();
  }
  if (keys.headlights) {
    if (auto it = shown.buttons.find(VehicleControl::Headlights); it != shown.buttons.end()) {
      it->second->Click();
    } else if (bus != nullptr) {
      bus->lowBeam = !bus->lowBeam;
      // The high beam does not stay on without the low beam.
      if (!bus->lowBeam) bus->highBeam = false;
    }
  }
  if (keys.engine) {
    // The level's own engine button when it shows one, else the engine itself.
    if (engine::Button* b = canvas.ButtonNamed({"engine"})) b->Press();
    else if (bus != nullptr && bus->engineRunning) bus->StopEngine();
    else if (bus != nullptr) bus->StartEngine();
  }
}

}  // namespace window
