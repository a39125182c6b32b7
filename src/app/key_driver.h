#pragma once
// Drives the player vehicle as a person at a keyboard would: the autopilot decides ten times a
// second, and each decision becomes presses and releases of the game's keys (config/keys.json:
// Up, Down, Left, Right, Space, X and Z), through the engine's keyboard path, so that they act
// only through the on-screen controls a click would reach. A key held is all or nothing: the
// pedals keep the speed the autopilot wants as a driver at the keys does (drive while slower,
// brake when well faster), a part turn of the wheel is given as a pattern of presses over the
// decisions, the gear keys are pressed one click at a time, and the pedals wait while the gear is
// still wrong for the way the bus is to go.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_world.h"
#include "vehicle/vehicle.h"

namespace app {

class KeyDriver : public vehicle::VehicleDriver {
 public:
  static constexpr int kStepsPerDecision = 5;  // ten decisions a second at the 0.02 s step

  KeyDriver(engine::EngineWorld& world, std::shared_ptr<vehicle::Autopilot> pilot);

  void Drive(vehicle::Vehicle& vehicle) override;
  // Every key it holds goes up.
  void LetGo();

 private:
  struct SteerKey {
    int way = 0;          // -1 left, 1 right, 0 none
    bool afresh = false;  // let go and pressed again, to take hold of the wheel where it stands
  };
  void Hold(const std::string& key, bool down);
  SteerKey Steering(const vehicle::Vehicle& vehicle, float wanted);
  void Gear(const vehicle::Vehicle& vehicle, int wanted);

  engine::EngineWorld& world_;
  std::shared_ptr<vehicle::Autopilot> pilot_;
  int steps_ = 0;
  // What the decisions so far owe the steering: the wanted value less what the keys gave.
  float steerOwed_ = 0;
  std::vector<std::string> down_;  // the keys it holds
};

}  // namespace app
