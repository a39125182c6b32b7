#include "level.h"

namespace level {

void RegisterTypes() {
  engine::Register<ModeHandler>("ModeHandler");
  engine::Register<ParkingMode_Handler>("ParkingMode_Handler");
  engine::Register<StuntMode_Handler>("StuntMode_Handler");
  engine::Register<vehicle_Controller>("vehicle_Controller");
  engine::Register<collision_detection>("collision_detection");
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

}  // namespace level
