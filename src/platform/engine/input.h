#pragma once
// Pointer input and named input axes. Headless, scenarios and the autopilot feed them; each
// frame's "pressed this frame" and "released this frame" edges clear at the end of the frame.
#include <map>
#include <string>

#include "math.h"

namespace engine {

class Input {
 public:
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 mousePosition() const { return pointer_; }
  float GetAxis(const std::string& axis) const;

  void PressButton(int button);
  void ReleaseButton(int button);
  void SetPointer(Vec2 position) { pointer_ = position; }
  void SetAxis(const std::string& axis, float value) { axes_[axis] = value; }
  void EndFrame();

 private:
  static constexpr int kButtons = 3;
  bool held_[kButtons] = {};
  bool down_[kButtons] = {};
  bool up_[kButtons] = {};
  Vec2 pointer_;
  std::map<std::string, float, std::less<>> axes_;
};

}  // namespace engine
