/*
 * Registers the gameplay components with the engine by name and answers two questions about the
 * running attempt: which route it follows and whether it is over. Nothing is stored here; the
 * answers are read from the components' shared instances at each call.
 */
#include "level.h"

namespace level {

void RegisterTypes() {
  engine::Register<ModeHandler>("ModeHandler");
  engine::Register<ParkingMode_Handler>("ParkingMode_Handler");
  engine::Register<StuntMode_Handler>("StuntMode_Handler");
  engine::Register<vehicle_Controller>("vehicle_Controller");
  engine::Register<collision_detection>("collision_detection");
  engine::Register<ParkingBay>("ParkingBay");
  engine::Register<LevelFlight>("LevelFlight");
  engine::Register<Checkpoint_Container>("Checkpoint_Container");
  engine::Register<rotatewith_cam>("rotatewith_cam");
  engine::Register<UI_Handler>("UI_Handler");
  engine::Register<Cutscene_ParkingMode>("Cutscene_ParkingMode");
  engine::Register<CutsceneStart_StuntMode>("CutsceneStart_StuntMode");
  engine::Register<stuntlevel_trigger>("stuntlevel_trigger");
  engine::Register<PlayAnimations>("PlayAnimations");
  engine::Register<Objectoff_Timer>("Objectoff_Timer");
  engine::Register<Weather_References>("Weather_References");
  engine::Register<WeathSelecter>("WeathSelecter");
}

// The parking handler's level is preferred; the stunt handler is asked only when parking gives
// none. A level without a "Route" child also yields null.
engine::GameObject* PlayedRoute() {
  engine::GameObject* lvl = nullptr;
  if (ParkingMode_Handler* parking = ParkingMode_Handler::instanced.Get()) lvl = parking->Active_Level.Get();
  if (lvl == nullptr)
    if (StuntMode_Handler* stunt = StuntMode_Handler::instance.Get()) lvl = stunt->Active_Level.Get();
  return lvl ? lvl->FindChild("Route") : nullptr;
}

bool AttemptEnded() {
  UI_Handler* hud = UI_Handler::instance.Get();
  if (hud == nullptr) return false;
  auto shown = [](const engine::Handle<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); };
  if (shown(hud->WinPanel) || shown(hud->FailPanel)) return true;
  // A handle that was set but no longer resolves means the bus was spawned and then removed. One
  // that was never set means no bus yet, which does not count as ended.
  if (vehicle_Controller* spawner = vehicle_Controller::instance.Get(); spawner != nullptr && !spawner->CurrentBus.Empty())
    if (!spawner->CurrentBus) return true;
  collision_detection* player = collision_detection::inst.Get();
  return player != nullptr && player->finishing();
}

}  // namespace level
