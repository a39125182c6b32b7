#pragma once
// An animation zone of a level: the bus entering it starts the configured animators (and, in
// parking levels, the chase camera's move), once per scene load.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "physics/physics.h"

class PlayAnimations : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Animator>> ObjectAnimator;
  std::vector<std::string> AnimationName;  // the state for each animator, same index
  std::vector<int> layerno;                // the layer for each animator, same index
  bool cameramove = false;

  void OnTriggerEnter(physics::Collider& other) override;

  template <class B>
  static void Describe(B& t) {
    t.Field("ObjectAnimator", &PlayAnimations::ObjectAnimator);
    t.Field("AnimationName", &PlayAnimations::AnimationName);
    t.Field("layerno", &PlayAnimations::layerno);
    t.Field("cameramove", &PlayAnimations::cameramove);
  }
};
