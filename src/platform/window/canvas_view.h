#pragma once
// Draws the user-interface canvases of the loaded scenes with Dear ImGui's draw lists and finds
// what the pointer is over. A canvas is a root object with a size (its reference size, e.g.
// 1920x1080) on the UI layer; it is scaled to the window with its aspect kept and centred.
// An element sits at its local position, in canvas units from its parent's centre (y up), and
// is as large as its size, else its image's sprite, else its parent.
#include <vector>

#include "engine/engine.h"

struct ImDrawList;
struct ImFont;

namespace window {

struct UiRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // window points, y down
  bool Contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

class CanvasView {
 public:
  static constexpr int kUiLayer = 5;

  // Draws every canvas, and remembers where each element that takes the pointer was drawn.
  void Draw(engine::World& world, ImDrawList& list, ImFont* font, float windowWidth, float windowHeight);

  // The button a press at this point goes to: the topmost element drawn there that takes the
  // pointer, or its nearest ancestor with a button; null when there is none or something
  // without a button covers the point.
  engine::Button* ButtonAt(float x, float y) const;
  // Likewise, the object of the control a press at this point goes to: a button, or a driving
  // control held while the pointer is down (a pedal, a steer button, the steering wheel).
  engine::GameObject* ControlAt(float x, float y) const;
  engine::ScrollRect* ScrollAt(float x, float y) const;
  // The topmost drawn button whose object is named like one of `names` (case-insensitive
  // substring), in the order of the names; null when none is shown.
  engine::Button* ButtonNamed(const std::vector<const char*>& names) const;
  // Where an object was drawn in the last frame; false when it was not.
  bool RectOf(const engine::GameObject& object, UiRect& out) const;

  // The button held down now, drawn pressed.
  void SetPressed(engine::Button* button) { pressed_ = button ? button->Self<engine::Button>() : engine::Handle<engine::Button>(); }

  static bool IsCanvas(const engine::GameObject& object);

 private:
  struct Hit {
    engine::Handle<engine::GameObject> object;
    UiRect rect;
    UiRect clip;
  };
  struct Frame {
    float cx, cy;  // centre, window points
    float kx, ky;  // window points per canvas unit, with the sign of any flip
    float w, h;    // size in window points
    UiRect clip;
  };
  void DrawNode(engine::GameObject& o, const Frame& parent, ImDrawList& list, bool isRoot);

  std::vector<Hit> hits_;  // in drawing order; the last is on top
  engine::Handle<engine::Button> pressed_;
  ImFont* font_ = nullptr;
};

}  // namespace window
