#include "menus.h"

namespace menus {

void RegisterTypes() {
  engine::Register<SplashScreen>("SplashScreen");
  engine::Register<GPULevelChecker>("GPULevelChecker");
  engine::Register<Dontdestroy>("Dontdestroy");
}

}  // namespace menus
