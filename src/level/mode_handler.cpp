/*
 * Settles the selected level, mode and bus first and only then switches on the matching mode root,
 * whose handler reads that selection; a mode that is neither switches on nothing.
 */
#include "mode_handler.h"

#include "progress/progress.h"
#include "shown.h"

void ModeHandler::Start() {
  if (playornot) {
    progress::Selection::currentlevel = currentlevel;
    progress::Selection::currentMode = currentmode;
    progress::Selection::currentSelected_Bus = currentbuss;
  }
  if (progress::Selection::currentMode == progress::kStuntMode) level::SetShown(StuntMode, true);
  else if (progress::Selection::currentMode == progress::kParkingMode) level::SetShown(ParkingMode, true);
}
