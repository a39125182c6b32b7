/*
 * Applies one weather preset to the running scene. OnEnable picks a preset from the flags; the
 * preset takes its assets from the shared Weather_References, chooses the sky by game mode and
 * writes to the world's render settings. Night and rain also schedule waitforlight, which looks up
 * the player's bus only when it fires.
 */
#include "weath_selecter.h"

#include "progress/progress.h"
#include "shown.h"
#include "vehicle/vehicle.h"
#include "weather_references.h"

namespace {

using Sky = std::shared_ptr<engine::Material>;

// The sky of the mode being played; null (sky unchanged) for any other mode.
Sky SkyFor(const Sky& parking, const Sky& stunt) {
  if (progress::Selection::currentMode == progress::kParkingMode) return parking;
  if (progress::Selection::currentMode == progress::kStuntMode) return stunt;
  return nullptr;
}

void SetSky(engine::World& world, const Sky& sky) {
  // A null sky means "keep the present one", which is how SkyFor's answer for other modes and an
  // unassigned asset both pass through harmlessly.
  if (sky) world.renderSettings().skybox = sky;
}

void SetBuildingTexture(const Weather_References& w, const std::shared_ptr<engine::Texture>& texture) {
  if (w.BuidlingMaterial) w.BuidlingMaterial->mainTexture = texture;
}

}  // namespace

// A weather preset in a scene without weather references: the scene or template files put it
// there (the gameplay scene registers its references before any level template is created).
void WeathSelecter::NoReferences() {
  engine::Log::Error("WeathSelecter on \"" + gameObject().name() + "\": the scene has no Weather_References; the weather is left as it is");
}

void WeathSelecter::OnEnable() {
  // One preset at most is applied: with day and Rainy both set only Day_ runs, and with no flag
  // set the scene keeps its look.
  if (day) Day_();
  else if (Night) Night_();
  else if (Rainy) Rainy_();
}

void WeathSelecter::Day_() {
  Weather_References* w = Weather_References::wetherReference.Get();
  if (w == nullptr) return NoReferences();
  level::SetShown(w->Light_main, true);
  SetBuildingTexture(*w, w->buildingDay);
  SetSky(world(), SkyFor(w->DaySkyBox, w->DaySkyBox_StuntMode));
}

void WeathSelecter::Night_() {
  Weather_References* w = Weather_References::wetherReference.Get();
  if (w == nullptr) return NoReferences();
  level::SetShown(w->Light_main, false);
  SetSky(world(), SkyFor(w->NightSkyBox, w->NightSkyBox_StuntMode));
  world().renderSettings().ambientLight = {0.5f, 0.5f, 0.5f, 1};
  SetBuildingTexture(*w, w->buildingNight);
  // The text must match the name registered in Describe, so rename both together.
  Invoke("waitforlight", kHeadlightDelay);
}

void WeathSelecter::Rainy_() {
  Weather_References* w = Weather_References::wetherReference.Get();
  if (w == nullptr) return NoReferences();
  level::SetShown(w->Light_main, false);
  level::SetShown(w->RainParticles, true);
  SetSky(world(), SkyFor(w->RainySkyBox, w->RainySkyBox_StuntMode));
  SetBuildingTexture(*w, w->buildingNight);
  world().renderSettings().ambientLight = {0.75f, 0.75f, 0.75f, 1};
  Invoke("waitforlight", kHeadlightDelay);
}

void WeathSelecter::waitforlight() {
  // Two seconds have passed since the preset was applied, so the bus may no longer exist.
  if (vehicle::Vehicle* bus = vehicle::ActivePlayerVehicle()) bus->lowBeam = true;
  else engine::Log::Info("WeathSelecter: the bus is gone; no low beam to switch on");
}
