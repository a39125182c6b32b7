#pragma once
// The player's choice, carried from the menu scene to the gameplay scene in process-wide
// statics. They start at these values when the process starts and are never stored. The menu
// and HUD components expose them under their own names (LevelSelection.currentlevel, ...).
namespace progress {

struct Selection {
  static inline int currentlevel = 0;          // level index to play, 0 to 9
  static inline int currentMode = 0;           // 0 parking, 1 stunt
  static inline int currentSelected_Bus = 0;   // bus index, 0 to 4
  static inline bool playstuntMode = false;    // the HUD asks the menu to open stunt mode
};

// Describes the statics under their owners' type names, for scenarios and checks, and registers
// their reset to the start values.
void DescribeSelectionStatics();

}  // namespace progress
