#pragma once
// Small helpers the menu components share: showing and hiding configured objects that may be
// missing, and reaching a button's children by position.
#include <string>

#include "engine/engine.h"

namespace menus {

inline void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

template <class C>
void SetShown(const engine::Handle<C>& component, bool shown) {
  if (component) component->gameObject().SetActive(shown);
}

// Child n of a component's object, or null.
template <class C>
engine::GameObject* ChildOf(const engine::Handle<C>& component, size_t n) {
  return component ? component->gameObject().GetChild(n) : nullptr;
}

inline void SetShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

template <class C>
void SetText(const engine::Handle<C>& label, const std::string& text) {
  if (label) label->text = text;
}

// A menu button's look: its highlight animator on or off and its scale back to one.
inline void SetHighlight(engine::GameObject& button, bool on, bool resetScale) {
  if (auto* anim = button.GetComponent<engine::Animator>()) anim->SetEnabled(on);
  if (resetScale) button.transform().SetLocalScale({1, 1, 1});
}

}  // namespace menus
