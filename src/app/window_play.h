#pragma once
// `busgame play` in a window: the game with a person at the keyboard and mouse, or a scenario
// file played in the window (with its screenshots). Only the play path links the window.
#include <filesystem>
#include <string>

#include "game.h"

namespace app {

struct WindowPlayOptions {
  GameOptions game;
  double seconds = 0;                   // 0: until the player closes the window or quits
  std::string script;                   // a scenario file to play instead of a person
  std::filesystem::path screenshotDir;  // where the scenario's `screenshot NAME` writes NAME.png
  std::filesystem::path scriptDataDir;  // empty: a fresh data directory for the scenario
  bool stats = false;                   // print the frame time split into logic and drawing
  bool verbose = false;                 // print the game's log while a scenario runs
  std::string recordFile;               // write the session here (session_recorder.h); empty: not
};

// Whether the window mode can run here: a display is reachable.
bool WindowModeAvailable();

// Opens the window and plays; the process's exit code. When the window cannot be opened,
// `windowFailed` is set and nothing was played.
int PlayInWindow(const WindowPlayOptions& options, bool& windowFailed);

}  // namespace app
