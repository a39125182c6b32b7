#pragma once
// Small helpers of the level components: configured objects that may be missing, shown or hidden.
#include <string>

#include "engine/engine.h"

namespace level {

inline void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

inline void SetShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

template <class C>
void SetShown(const engine::Handle<C>& component, bool shown) {
  if (component) component->gameObject().SetActive(shown);
}

template <class C>
void SetText(const engine::Handle<C>& label, const std::string& text) {
  if (label) label->text = text;
}

// The animator on a configured camera or object plays a state, when both exist.
template <class C>
void PlayOn(const engine::Handle<C>& holder, const std::string& state, int layer = 0) {
  if (!holder) return;
  if (auto* anim = holder->gameObject().template GetComponent<engine::Animator>()) anim->Play(state, layer);
}

inline void PlayOn(const engine::Handle<engine::Animator>& anim, const std::string& state, int layer = 0) {
  if (anim) anim->Play(state, layer);
}

inline void PlaySound(const engine::Handle<engine::AudioSource>& source) {
  if (source) source->Play();
}

}  // namespace level
