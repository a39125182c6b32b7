#pragma once
// Parking mode's set-up: the vehicle package configured for parking, the shared environment and
// the level template loaded, and the hit counter of the attempt against the level's limit.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "vehicle/vehicle.h"

class ParkingMode_Handler : public engine::Component {
 public:
  static inline engine::Handle<ParkingMode_Handler> instanced;

  static constexpr int kHandlingPreset = 5;

  engine::Handle<engine::GameObject> MainEnv_Container;
  engine::Handle<engine::Camera> MainCar_Cam;
  engine::Handle<vehicle::VehicleCamera> MainCam_Sr;
  engine::Handle<engine::GameObject> Active_Level;
  std::vector<engine::Handle<engine::GameObject>> hit_msg;
  std::vector<engine::Handle<engine::GameObject>> hitmsg_car;
  std::shared_ptr<engine::Material> props_material;
  engine::Handle<engine::Text> Total_Hits;
  std::vector<int> No_of_hits;  // hit limit per level index
  bool autofinish = false;      // the bus has reached its parking spot
  engine::Handle<engine::AudioSource> LevelComplete_Sound;

  void Start() override;
  // Counts one hit and shows it against the limit; the hit that reaches the limit fails the
  // attempt as a fail zone does.
  void Hits_calculations();
  int hits() const { return current_hits; }
  // The level's hit limit (its list entry held within the list), 0 when none is configured.
  int HitLimit() const;

  template <class B>
  static void Describe(B& t) {
    t.Static("instanced", &ParkingMode_Handler::instanced);
    t.Field("MainEnv_Container", &ParkingMode_Handler::MainEnv_Container);
    t.Field("Mode1LevelsPath", &ParkingMode_Handler::Mode1LevelsPath);
    t.Field("MainCar_Cam", &ParkingMode_Handler::MainCar_Cam);
    t.Field("MainCam_Sr", &ParkingMode_Handler::MainCam_Sr);
    t.Field("Active_Level", &ParkingMode_Handler::Active_Level);
    t.Field("hit_msg", &ParkingMode_Handler::hit_msg);
    t.Field("hitmsg_car", &ParkingMode_Handler::hitmsg_car);
    t.Field("props_material", &ParkingMode_Handler::props_material);
    t.Field("Total_Hits", &ParkingMode_Handler::Total_Hits);
    t.Field("No_of_hits", &ParkingMode_Handler::No_of_hits);
    t.Field("current_hits", &ParkingMode_Handler::current_hits);
    t.Field("autofinish", &ParkingMode_Handler::autofinish);
    t.Field("LevelComplete_Sound", &ParkingMode_Handler::LevelComplete_Sound);
    t.Operation("Hits_calculations", &ParkingMode_Handler::Hits_calculations);
  }

 private:
  std::string Mode1LevelsPath;  // resource path prefix of the parking templates
  int current_hits = 0;
};
