#pragma once
// Where the user-interface canvases of the loaded scenes are drawn, and what a pointer hits.
//
// The screen is measured in screen units: 1920 x 1080, the origin at the top left, y down. A
// window maps it onto its own pixels with the aspect kept, centred; the hit test, scenarios and
// recorded sessions speak screen units whatever the window's size, so a session replays the
// same at any size. A canvas is a root object on the UI layer (or named "Canvas") with a size,
// its reference size, fitted to the screen the same way; its own background covers the whole
// screen. An element sits at its local position, in canvas units from its parent's centre (y
// up), and is as large as its size, else its image's sprite, else its parent.
//
// Elements are listed in drawing order: canvases in the order of the roots, each object before
// its children, children in order; a panel with a Backdrop is preceded by its full-screen
// backdrop. What takes a pointer where it is drawn (a raycast target): an enabled Image or Text
// unless marked not to (`raycastTarget` false), a backdrop, a canvas's background when it has an
// image, and an element with a component that handles pointers (a button, a driving control, a
// scroll view). The topmost target under a point is hit, whether or not anything acts on it: a
// panel's own picture stops a click on what lies under it.
#include <cstdint>
#include <vector>

#include "game_object.h"
#include "handle.h"
#include "math.h"

namespace engine {

class EngineWorld;
struct Sprite;
class Image;
class ScrollRect;

inline constexpr float kScreenWidth = 1920;
inline constexpr float kScreenHeight = 1080;

struct UiRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Contains(Vec2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
  Vec2 Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  UiRect Intersect(const UiRect& o) const;
  // Wider than any screen: a canvas's background and a backdrop cover the letterbox bars too.
  static UiRect Everywhere();
  static UiRect Screen() { return {0, 0, kScreenWidth, kScreenHeight}; }
};

struct UiElement {
  enum class Kind {
    Canvas,    // a canvas root: its background covers everything
    Backdrop,  // the full-screen backdrop of `object`, drawn before it
    Node,      // any other element
  };
  Kind kind = Kind::Node;
  Handle<GameObject> object;
  UiRect rect;   // where it is drawn
  UiRect clip;   // what of it may show and take pointers (its scroll views' viewports)
  float kx = 1;  // screen units per canvas unit across, with the sign of any flip
  float ky = 1;  // and down
  bool raycastTarget = false;
  float unit() const { return ky < 0 ? -ky : ky; }
  // Whether a pointer at `p` lands on it.
  bool Hits(Vec2 p) const { return raycastTarget && rect.Contains(p) && clip.Contains(p); }
};

class UiLayout {
 public:
  static constexpr int kUiLayer = 5;
  static bool IsCanvas(const GameObject& object);

  // Reads the canvases of the loaded scenes as they are now.
  void Build(EngineWorld& world);
  // Whether a Build now would give the same elements: nothing of the canvases appeared, went,
  // moved, was resized or scrolled since. Cheap: it compares what Build noted.
  bool Current(const EngineWorld& world) const;

  const std::vector<UiElement>& elements() const { return elements_; }
  // The topmost element a pointer at `p` lands on, or -1.
  int HitAt(Vec2 p) const;
  // The element drawn for the object itself (not its backdrop), or null when it is not drawn.
  const UiElement* Find(const GameObject& object) const;

 private:
  struct Frame {
    float cx, cy;  // centre, screen units
    float kx, ky;  // screen units per canvas unit, with the sign of any flip
    float w, h;    // size in screen units
    UiRect clip;
  };
  void Add(GameObject& object, const Frame& parent, bool isRoot);

  std::vector<UiElement> elements_;
  // What Build read, to tell whether it still holds: the world's tree at that moment (while it
  // is the same, no object went, so the raw pointers below stay valid), and of each element its
  // transform's version, the scroll position it was laid out at and the sprite that sized it.
  uint64_t tree_ = UINT64_MAX;
  const EngineWorld* world_ = nullptr;
  struct Noted {
    const GameObject* object;
    uint64_t transform;
    const ScrollRect* scroll;  // null when it is none
    Vec2 scrolledTo;
    const Image* image;        // null unless its sprite gave the element its size
    const Sprite* sprite;
  };
  std::vector<Noted> noted_;
};

}  // namespace engine
