#pragma once
// Switches an object off a set time (game time) after this object was switched on; switching
// this object off first cancels it.
#include "engine/engine.h"

class Objectoff_Timer : public engine::Component {
 public:
  engine::Handle<engine::GameObject> Offobject;
  float times = 0;  // seconds

  void OnEnable() override;

  template <class B>
  static void Describe(B& t) {
    t.Field("Offobject", &Objectoff_Timer::Offobject);
    t.Field("times", &Objectoff_Timer::times);
  }

 private:
  engine::Routine SwitchOff();
};
