#pragma once
// The engine's mouse button and named input axes, as the world behind the user interface reads
// them (a drag of the showroom). The event system (event_system.h) feeds them from the first
// pointer down; each frame's "pressed this frame" and "released this frame" edges, and the
// motion added to an axis in a frame, clear at the end of the frame.
#include <map>
#include <string>

#include "math.h"

namespace engine {

class Input {
 public:
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  float GetAxis(const std::string& axis) const;

  void PressButton(int button);
  void ReleaseButton(int button);
  // A value that holds until set again.
  void SetAxis(const std::string& axis, float value) { axes_[axis] = value; }
  // Motion of this frame, added to the axis until the frame ends.
  void AddAxis(const std::string& axis, float motion) { motion_[axis] += motion; }
  void EndFrame();

 private:
  static constexpr int kButtons = 3;
  bool held_[kButtons] = {};
  bool down_[kButtons] = {};
  bool up_[kButtons] = {};
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, float, std::less<>> motion_;
};

}  // namespace engine
