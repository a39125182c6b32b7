#pragma once
#include "engine/engine.h"

// Keeps its object alive across scene loads. It does not look for an earlier copy: every
// creation keeps one more object.
class Dontdestroy : public engine::Component {
 public:
  void Awake() override;

  template <class B>
  static void Describe(B&) {}
};
