/*
 * Stores what WeathSelecter needs to change the scene, with no weather logic of its own. Awake
 * registers the component in a static handle, and each preset reads that handle before it touches
 * anything. Skies without a suffix serve parking mode; those ending in _StuntMode serve stunt
 * mode.
 */
#pragma once
// The gameplay scene's weather assets: skies per mode, the buildings' shared material and its
// textures, the sun light and the rain.
#include <memory>

#include "engine/engine.h"

class Weather_References : public engine::Component {
 public:
  // Empty until Awake has run; the presets then log an error and change nothing.
  static inline engine::Handle<Weather_References> wetherReference;

  std::shared_ptr<engine::Material> DaySkyBox;
  std::shared_ptr<engine::Material> NightSkyBox;
  std::shared_ptr<engine::Material> RainySkyBox;
  std::shared_ptr<engine::Material> DaySkyBox_StuntMode;
  std::shared_ptr<engine::Material> NightSkyBox_StuntMode;
  std::shared_ptr<engine::Material> RainySkyBox_StuntMode;
  // One material for the buildings: replacing its main texture changes everything drawn with it.
  std::shared_ptr<engine::Material> BuidlingMaterial;
  std::shared_ptr<engine::Texture> buildingDay;
  // Used for rain as well as night.
  std::shared_ptr<engine::Texture> buildingNight;
  // Shown by day, hidden at night and in rain.
  engine::Handle<engine::GameObject> Light_main;
  engine::Handle<engine::GameObject> RainParticles;

  void Awake() override;

  template <class B>
  static void Describe(B& t) {
    t.Static("wetherReference", &Weather_References::wetherReference);
    t.Field("DaySkyBox", &Weather_References::DaySkyBox);
    t.Field("NightSkyBox", &Weather_References::NightSkyBox);
    t.Field("RainySkyBox", &Weather_References::RainySkyBox);
    t.Field("DaySkyBox_StuntMode", &Weather_References::DaySkyBox_StuntMode);
    t.Field("NightSkyBox_StuntMode", &Weather_References::NightSkyBox_StuntMode);
    t.Field("RainySkyBox_StuntMode", &Weather_References::RainySkyBox_StuntMode);
    t.Field("BuidlingMaterial", &Weather_References::BuidlingMaterial);
    t.Field("buildingDay", &Weather_References::buildingDay);
    t.Field("buildingNight", &Weather_References::buildingNight);
    t.Field("Light_main", &Weather_References::Light_main);
    t.Field("RainParticles", &Weather_References::RainParticles);
  }
};
