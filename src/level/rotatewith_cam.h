#pragma once
// A hit message: it faces the parking chase camera while shown, and 5.2 s after it was shown it
// re-arms the object hit last (a prop also stops its animation and takes the hit look), then
// hides itself so that a later hit can show it again.
#include "engine/engine.h"

class rotatewith_cam : public engine::Component {
 public:
  static constexpr double kNoteAfter = 0.2;
  static constexpr double kRearmAfter = 5;

  engine::Handle<engine::GameObject> current_anim;  // the prop this message re-arms

  void OnEnable() override;
  void Update() override;

  template <class B>
  static void Describe(B& t) {
    t.Field("current_anim", &rotatewith_cam::current_anim);
  }

 private:
  engine::Routine Rearm();
};
