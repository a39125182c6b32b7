/*
 * Publishes the Selection statics to the type registry under the names of the menu and HUD types
 * that own them, without needing those classes here.
 */
#include "selection.h"

#include "engine/type_builder.h"

namespace progress {

void DescribeSelectionStatics() {
  static bool done = false;
  // Repeated calls stop here, so each static is described once per process.
  if (done) return;
  done = true;
  using Builder = engine::TypeBuilder<engine::Component>;
  Builder(engine::TypeRegistry::Describe("LevelSelection")).Static("currentlevel", &Selection::currentlevel);
  Builder(engine::TypeRegistry::Describe("ModeSelection")).Static("currentMode", &Selection::currentMode);
  Builder(engine::TypeRegistry::Describe("BusSelection")).Static("currentSelected_Bus", &Selection::currentSelected_Bus);
  Builder(engine::TypeRegistry::Describe("UI_Handler")).Static("playstuntMode", &Selection::playstuntMode);
}

}  // namespace progress
