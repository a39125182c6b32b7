#pragma once
// The gameplay scene's mode root: the optional direct-play override of the selection, then the
// root object of the selected mode switched on.
#include "engine/engine.h"

class ModeHandler : public engine::Component {
 public:
  int currentlevel = 0;
  int currentmode = 0;
  int currentbuss = 0;
  bool playornot = false;  // direct play: the three values above replace the menu's choice
  engine::Handle<engine::GameObject> ParkingMode;
  engine::Handle<engine::GameObject> StuntMode;

  void Start() override;

  template <class B>
  static void Describe(B& t) {
    // Before the bus and the mode roots read the selection.
    t.ExecutionOrder(-100);
    t.Field("currentlevel", &ModeHandler::currentlevel);
    t.Field("currentmode", &ModeHandler::currentmode);
    t.Field("currentbuss", &ModeHandler::currentbuss);
    t.Field("playornot", &ModeHandler::playornot);
    t.Field("ParkingMode", &ModeHandler::ParkingMode);
    t.Field("StuntMode", &ModeHandler::StuntMode);
  }
};
