#pragma once
// Spawns the selected bus at the level's start marker and sets it upright on request.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

class vehicle_Controller : public engine::Component {
 public:
  static inline engine::Handle<vehicle_Controller> instance;

  static constexpr float kGlassAlpha = 0.95f;
  static constexpr float kResetLift = 3;

  // Bus templates by bus index: resource paths of the templates ("Buses/Bus1").
  std::vector<std::string> Busses_Playable;
  std::vector<engine::Handle<engine::GameObject>> PlayerPositions_ParkingMode;
  std::vector<engine::Handle<engine::GameObject>> PlayerPositions_stuntMode;
  engine::Handle<engine::GameObject> CurrentBus;  // the spawned bus's object (its transform)
  std::shared_ptr<engine::Material> glassMaterial;

  void Start() override;
  void resetBus();
  // The glass of every bus black with the outside views' alpha.
  void SetGlassOutside();

  template <class B>
  static void Describe(B& t) {
    // After the mode root, before the mode handlers' delayed set-up needs the bus.
    t.ExecutionOrder(-20);
    t.Static("instance", &vehicle_Controller::instance);
    t.Field("Busses_Playable", &vehicle_Controller::Busses_Playable);
    t.Field("PlayerPositions_ParkingMode", &vehicle_Controller::PlayerPositions_ParkingMode);
    t.Field("PlayerPositions_stuntMode", &vehicle_Controller::PlayerPositions_stuntMode);
    t.Field("CurrentBus", &vehicle_Controller::CurrentBus);
    t.Field("glassMaterial", &vehicle_Controller::glassMaterial);
    t.Operation("resetBus", &vehicle_Controller::resetBus);
  }
};
