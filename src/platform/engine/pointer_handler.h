#pragma once
// What takes pointers: the interface a component implements to receive presses, drags and the
// mouse wheel from the event system (event_system.h), and the one a platform layer drawn over
// every canvas implements (the ads on screen). Positions are screen units (ui_layout.h).
#include <string>

#include "math.h"
#include "ui_layout.h"

namespace engine {

struct PointerEvent {
  int pointer = 0;        // which finger (0 is the mouse)
  Vec2 position;          // where the pointer is now
  Vec2 delta;             // how far it moved since its last event
  Vec2 pressPosition;     // where it went down
  UiRect rect;            // where the receiving object is drawn
  float unit = 1;         // screen units per canvas unit of the receiving object
  // On release: whether the pointer is still over the object it pressed (a click), and whether
  // a drag of something else took the press over first (no click then).
  bool over = false;
  bool cancelled = false;
};

// Implemented by components beside Component. The event system asks the enabled components of
// the object hit, then of its ancestors, in component order; the first that takes the kind of
// event receives it (a label inside a button passes its press to the button).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool TakesPress() const { return false; }
  virtual bool TakesDrag() const { return false; }
  virtual bool TakesScroll() const { return false; }
  // A press goes down on it; every press is followed by exactly one release, also when the
  // object has gone inactive meanwhile.
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  // A pointer that went down on it (or inside it) moves; `delta` is the move.
  virtual void OnDrag(const PointerEvent&) {}
  // The mouse wheel over it, in notches (positive away from the player).
  virtual void OnScroll(const PointerEvent&, float) {}
};

// Something the platform draws over every canvas (the ads SDK's full-screen ads and banners).
// It is asked first: where it covers the screen, a pointer goes to it and never to the canvases.
class PointerOverlay {
 public:
  virtual ~PointerOverlay() = default;
  // Whether it takes a pointer at `at`; `what` names what is there, for messages.
  virtual bool Covers(Vec2 at, std::string* what) const = 0;
  virtual void OnPointerDown(int pointer, Vec2 at) = 0;
  virtual void OnPointerUp(int pointer, Vec2 at) = 0;
  // Changes whenever what it covers changes, so that followers of the screen can tell.
  virtual uint64_t version() const = 0;
};

}  // namespace engine
