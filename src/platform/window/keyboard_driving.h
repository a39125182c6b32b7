#pragma once
// The keyboard drives through the same path as the on-screen controls: a held key holds the
// shown pedal, steer button or handbrake (or turns the shown steering wheel); C, L and E work
// the camera, headlight and engine controls. Without on-screen controls the keys write the
// player vehicle's inputs themselves.
#include "engine/engine.h"

namespace window {

struct DrivingKeys;
class CanvasView;

class KeyboardDriving {
 public:
  // Applies one frame's keys; `canvas` finds the game's own engine button.
  void Apply(engine::World& world, const DrivingKeys& keys, const CanvasView& canvas);

 private:
  // What the keys held in the last frame, so that only changes reach the controls and a
  // pointer's hold of the same control is left alone.
  bool throttle_ = false, brake_ = false, left_ = false, right_ = false, handbrake_ = false;
};

}  // namespace window
