#pragma once
// One checkpoint of a chain of trigger zones: the bus passing it reveals the next one and adds
// the checkpoint cash, paid out at the next completed level.
#include "engine/engine.h"
#include "physics/physics.h"

class Checkpoint_Container : public engine::Component {
 public:
  static constexpr int kReward = 50;

  engine::Handle<engine::GameObject> NextCheckPoint;  // empty on the last checkpoint

  void OnTriggerEnter(physics::Collider& other) override;

  template <class B>
  static void Describe(B& t) {
    t.Field("NextCheckPoint", &Checkpoint_Container::NextCheckPoint);
  }
};
