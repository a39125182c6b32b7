#pragma once
// The parking cutscene's end, called by its clip's last event: the engine button is offered.
#include "engine/engine.h"

class Cutscene_ParkingMode : public engine::Component {
 public:
  static constexpr float kFarClip = 500;

  engine::Handle<engine::GameObject> MainParent;  // the cutscene's root, removed at its end

  // Flies the level's own flight, once the mode's set-up has loaded the level.
  void Start() override;

  void EndMovement();

  template <class B>
  static void Describe(B& t) {
    t.ExecutionOrder(10);
    t.Field("MainParent", &Cutscene_ParkingMode::MainParent);
    t.Operation("EndMovement", &Cutscene_ParkingMode::EndMovement);
  }
};
