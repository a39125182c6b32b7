#pragma once
// A button: pressing it, while it is active in the hierarchy and interactable, runs the
// operations bound to it, in binding order.
#include <string>
#include <vector>

#include "component.h"
#include "field_traits.h"
#include "pointer_handler.h"
#include "type_registry.h"

namespace engine {

struct ButtonBinding {
  Handle<Component> target;
  const OperationInfo* operation = nullptr;
  OpArg arg;
};

template <>
struct FieldTraits<ButtonBinding> {
  static constexpr const char* kKind = "binding";
  // {"target": "Canvas/Menu", "type": "MainMenuHandler", "operation": "Play", "arg": 1}
  static void Read(ButtonBinding& slot, const Json& v, const RefContext& ctx);
  static void Write(const ButtonBinding& slot, Json& out);
  static GameObject* Object(const ButtonBinding& slot) { return slot.target ? &slot.target->gameObject() : nullptr; }
};

// A pointer clicks it by going down on it and coming up over it (a drag of a scroll view around
// it in between takes the click away).
class Button : public Component, public PointerHandler {
 public:
  bool interactable = true;
  std::vector<ButtonBinding> onClick;

  // Whether a player could press it now.
  bool CanPress() const { return interactable && isActiveAndEnabled(); }
  // Presses it as a player would; false (and nothing runs) when it cannot be pressed.
  bool Press();
  // Binds an operation of `target` at run time.
  void AddListener(Component& target, std::string_view operation, OpArg arg = {});

  bool TakesPress() const override { return true; }
  void OnPointerUp(const PointerEvent& e) override {
    if (e.over && !e.cancelled) Press();
  }

  template <class B>
  static void Describe(B& t) {
    t.Field("interactable", &Button::interactable);
    t.Field("onClick", &Button::onClick);
  }
};

}  // namespace engine
