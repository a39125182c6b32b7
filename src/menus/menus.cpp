/*
 * Ties each start-up and menu component type to a string spelled like its class.
 */
#include "menus.h"

namespace menus {

// A new component needs its own line here and its header in menus.h, the one header included
// above. Odd spellings are part of the strings.
void RegisterTypes() {
  engine::Register<SplashScreen>("SplashScreen");
  engine::Register<GPULevelChecker>("GPULevelChecker");
  engine::Register<Dontdestroy>("Dontdestroy");
  engine::Register<MainMenuHandler>("MainMenuHandler");
  engine::Register<BusSelection>("BusSelection");
  engine::Register<ModeSelection>("ModeSelection");
  engine::Register<LevelSelection>("LevelSelection");
  engine::Register<Rewaded_Achievements>("Rewaded_Achievements");
  engine::Register<Rewarded_UnlockEverthing>("Rewarded_UnlockEverthing");
  engine::Register<DragMouseOrbitAutomated>("DragMouseOrbitAutomated");
  engine::Register<MenuBus_Effacts>("MenuBus_Effacts");
  engine::Register<Rotate>("Rotate");
}

}  // namespace menus
