#pragma once
// The one path of keys. A named key ("Up", "E", "Escape", as the window's keyboard names them)
// goes down and up, and acts only through an on-screen control that is shown and that a click
// at its centre would reach now, as a finger on that control would: a key held puts a finger on
// its control and keeps it there while the control can be reached (a control that comes onto
// the screen while the key is held is pressed then; one that goes, or is covered, is let go); a
// key that clicks clicks its control once when it goes down. Without such a control a key does
// nothing.
//
// What each key works is data: the key table of the asset folder (config/keys.json), a list of
//   {"keys": ["Up", "W"], "hold": [TARGET, ...]}   or   {"keys": ["E"], "click": [TARGET, ...]}
// where a TARGET is {"component": "Type", "where": {"field": value, ...}} (an object with an
// enabled component of that type whose fields have those values), optionally with "drag":
// [dx, dy] (the finger then moves from the control's centre by that part of its width and
// height, as turning a steering wheel does), or {"button": "Type.operation", "arg": value} (a
// button bound to that operation). Of the objects its targets name, a key takes the topmost one
// that can be reached. Keys held on the same control share one finger, their drags added.
#include <string>
#include <string_view>
#include <vector>

#include "handle.h"
#include "json_reader.h"
#include "math.h"
#include "type_registry.h"

namespace engine {

class Assets;
class EventSystem;
class GameObject;
class EngineWorld;

class Keyboard {
 public:
  Keyboard(EngineWorld& world, EventSystem& events);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Reads the key table (`file` names it in errors). An error text naming the file and the entry,
  // or empty; a table with an error is left empty.
  std::string LoadTable(const Json& doc, const std::string& file);
  bool Knows(std::string_view key) const;
  std::vector<std::string> KeyNames() const;

  // A key goes down or up (observers hear it). False, and nothing happens, for a key the table
  // does not know. A key already down going down again, or one up going up, does nothing more.
  bool Press(std::string_view key);
  bool Release(std::string_view key);
  bool IsDown(std::string_view key) const;
  // Every held key goes up.
  void ReleaseAll();

  // Once a frame, before the components' steps: held keys follow the controls when the screen
  // changed (what is laid out, or what the platform covers).
  void Upkeep();

 private:
  struct Target {
    const TypeInfo* component = nullptr;  // a component target
    std::vector<std::pair<const FieldInfo*, Json>> where;
    Vec2 drag;
    const TypeInfo* buttonType = nullptr;  // a button target
    const OperationInfo* operation = nullptr;
    bool hasArg = false;
    OpArg arg;
  };
  struct Binding {
    std::vector<std::string> keys;
    bool hold = false;
    std::vector<Target> targets;
  };
  struct Choice {
    GameObject* object = nullptr;
    Vec2 drag;  // screen units from its centre
    Vec2 centre;
  };
  struct Finger {
    int id = 0;
    Handle<GameObject> on;
    Vec2 pressedAt, at;
  };

  static std::string ReadTarget(const Json& t, const Assets& assets, bool hold, Target& into);
  const Binding* BindingOf(std::string_view key) const;
  bool Matches(const Target& target, GameObject& object) const;
  // The topmost object of the binding's targets that a click at its centre reaches now.
  Choice Choose(const Binding& binding);
  // Puts fingers where the held keys want them, lifting the others.
  void Follow();
  void NotifyKey(std::string_view key, bool down);

  EngineWorld& world_;
  EventSystem& events_;
  std::vector<Binding> bindings_;
  std::vector<std::string> down_;  // keys down, in the order they went down
  std::vector<Finger> fingers_;
  uint64_t seenLayout_ = 0, seenOverlays_ = 0;
};

}  // namespace engine
