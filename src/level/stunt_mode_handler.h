#pragma once
// Stunt mode's set-up: the vehicle package configured for the stunt track, the level template
// loaded, and the bus's engine started on a later frame, once the bus exists.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

class StuntMode_Handler : public engine::Component {
 public:
  static inline engine::Handle<StuntMode_Handler> instance;

  static constexpr int kHandlingPreset = 4;
  static constexpr float kTopSpeed = 200;
  static constexpr float kMaxEngineTorque = 5000;

  engine::Handle<engine::GameObject> Active_Level;
  engine::Handle<engine::Image> countDown;  // also carries the countdown's audio source
  std::vector<std::shared_ptr<engine::Sprite>> numbers_images;  // three, two, one, go
  std::vector<std::shared_ptr<engine::AudioClip>> CountDown_Sound;
  engine::Handle<engine::GameObject> Break;
  engine::Handle<engine::GameObject> lefttrun;
  engine::Handle<engine::GameObject> resetbutton;

  void Start() override;
  void wait_vehcile();

  template <class B>
  static void Describe(B& t) {
    t.Static("instance", &StuntMode_Handler::instance);
    t.Field("Mode2LevelsPath", &StuntMode_Handler::Mode2LevelsPath);
    t.Field("Active_Level", &StuntMode_Handler::Active_Level);
    t.Field("countDown", &StuntMode_Handler::countDown);
    t.Field("numbers_images", &StuntMode_Handler::numbers_images);
    t.Field("CountDown_Sound", &StuntMode_Handler::CountDown_Sound);
    t.Field("Break", &StuntMode_Handler::Break);
    t.Field("lefttrun", &StuntMode_Handler::lefttrun);
    t.Field("resetbutton", &StuntMode_Handler::resetbutton);
    t.Operation("wait_vehcile", &StuntMode_Handler::wait_vehcile, engine::Visibility::Private);
  }

 private:
  std::string Mode2LevelsPath;  // resource path prefix of the stunt templates
};
