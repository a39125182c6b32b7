#pragma once
// The one path of pointers. The window's mouse and touches, the scenario runner's clicks and
// holds and the keyboard's fingers on the on-screen controls (keyboard.h) all come here, in
// screen units (ui_layout.h), and go to what is on top where they land: first what the platform
// draws over the canvases (the ads on screen), then the topmost raycast target of the canvases
// as they are now. A press goes to the first component of the object hit, or of its nearest
// ancestor, that takes presses (pointer_handler.h); a drag to the nearest that takes drags (a
// scroll view takes over the press of a button inside it once the pointer has moved far enough;
// a steering wheel drags at once); the mouse wheel to the nearest that takes it. What is hit
// without taking the pointer (a panel's picture, a backdrop) stops it.
//
// Several pointers may be down at once, each by its id: 0 is the mouse, other ids are fingers
// (touches, the scenario's holds). The first pointer down while none is also drives the engine's
// mouse button and axes (input.h), which the world behind the canvases reads (a drag of the
// showroom); a press that lands on a control selects it, one that lands elsewhere clears the
// selection. Events are delivered as they come, between frames (the window reads its events
// before each frame), and observers (a session recorder) hear each one.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "handle.h"
#include "math.h"
#include "pointer_handler.h"
#include "ui_layout.h"

namespace engine {

class Component;
class GameObject;
class EngineWorld;

enum class PointerAction { Down, Move, Up };

// Hears every event of the input paths as it comes in from outside (not the fingers the
// keyboard puts on controls, which follow from its keys).
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void OnPointer(PointerAction action, int pointer, Vec2 at) = 0;
  virtual void OnScroll(Vec2 at, float notches) = 0;
  virtual void OnKey(const std::string& key, bool down) = 0;
  virtual void OnAppFocus(bool background) = 0;
};

class EventSystem {
 public:
  static constexpr int kMouse = 0;
  // How far (screen units) a pointer moves before a drag of something other than what it
  // pressed begins.
  static constexpr float kDragThreshold = 10;
  // The engine's "Mouse X" and "Mouse Y" axes per screen unit of motion, "Mouse ScrollWheel" per
  // notch.
  static constexpr float kAxisPerUnit = 1.0f / 15;
  static constexpr float kScrollAxisPerNotch = 0.1f;

  explicit EventSystem(EngineWorld& world);
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The canvases as they are now (laid out again only when they changed).
  const UiLayout& layout();
  // Counts the times the canvases were laid out again: a follower that saw the same count has
  // seen the same screen.
  uint64_t layoutGeneration() { layout(); return generation_; }

  // What a pointer at `at` lands on.
  struct Hit {
    GameObject* object = nullptr;      // the element hit; for a backdrop, its panel
    bool backdrop = false;             // the panel's backdrop, not the panel itself
    PointerOverlay* overlay = nullptr;  // the platform's layer took it (object is null)
    std::string overlayWhat;
    const UiElement* element = nullptr;
  };
  Hit HitAt(Vec2 at);
  // The object whose component a press at `at` would go to, or null.
  GameObject* PressTargetAt(Vec2 at);
  // Whether a press at the centre of the object's drawn rectangle reaches it (lands on it or
  // on something inside it, and it or an ancestor takes the press); `why` says otherwise:
  // "not on screen" or "covered by NAME".
  bool ReachableAtCentre(const GameObject& object, std::string* why = nullptr, Vec2* centre = nullptr);

  // --- pointers, from outside (observed)
  void PointerDown(int pointer, Vec2 at);
  void PointerMove(int pointer, Vec2 at);
  void PointerUp(int pointer, Vec2 at);
  void Scroll(Vec2 at, float notches);
  bool IsDown(int pointer) const { return pointers_.count(pointer) != 0; }
  // An id that no pointer is using.
  int FreePointer(int from = 1) const;
  // Every pointer let go where it is (the window losing the mouse and the keyboard).
  void ReleaseAll();

  // Whether some pointer presses the object now (drawn pressed).
  bool Pressed(const GameObject& object) const;
  // Counts presses that landed on something taking them (the window's click sound).
  uint64_t presses() const { return presses_; }

  void AddOverlay(PointerOverlay* overlay);
  void RemoveOverlay(PointerOverlay* overlay);
  // The overlays' versions summed: it changes when what they cover does.
  uint64_t overlayVersion() const;

  void AddObserver(InputObserver* observer);
  void RemoveObserver(InputObserver* observer);
  const std::vector<InputObserver*>& observers() const { return observers_; }

 private:
  friend class Keyboard;
  struct Pointer {
    Vec2 position, pressPosition;
    PointerOverlay* overlay = nullptr;  // pressed on the platform's layer
    Handle<Component> press;            // what took the press
    Handle<Component> drag;             // what takes its drags
    bool dragging = false;
    bool primary = false;               // drives the engine's mouse button and axes
    UiRect pressRect, dragRect;
    float pressUnit = 1, dragUnit = 1;
  };
  // The paths, without observers: `external` pointers drive the mouse button, axes and the
  // selection; the keyboard's fingers do not.
  void Down(int pointer, Vec2 at, bool external);
  void Move(int pointer, Vec2 at);
  void Up(int pointer, Vec2 at, bool external);
  PointerEvent EventFor(const Pointer& p, int id, const UiRect& rect, float unit) const;
  // The first enabled component of the object or its ancestors that takes what `takes` asks.
  template <class Takes>
  Component* Receiver(GameObject* hit, Takes takes, const UiElement** drawn);
  void Notify(PointerAction action, int pointer, Vec2 at);

  EngineWorld& world_;
  UiLayout layout_;
  std::map<int, Pointer> pointers_;
  std::vector<PointerOverlay*> overlays_;
  std::vector<InputObserver*> observers_;
  uint64_t presses_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace engine
