#pragma once
// `busgame explore --seed N --seconds S`: a monkey that plays the real game headless from a fresh
// install. At each moment it chooses, with its seed, among what a player can do then (tap an
// active, interactable button of the loaded scenes or click it through the hit test, send the
// app to the background and back, lose and regain the network, close a full-screen ad early or
// let it finish, receive a push message, have the process killed (at once, or at one of its next
// store writes, in the middle of a game event as likely as not) and launch it again, or just
// wait), and after every frame it checks what must always hold:
//   - the game process neither crashes nor aborts;
//   - no line reaches the error channel that the explorer did not cause on purpose;
//   - "cash" is never negative, and never falls except by a purchase (a bus becoming owned);
//   - the unlock counters stay within 0 to 9;
//   - each rewarded video that plays to its end pays exactly once, one closed early not at all;
//   - the time scale is 1 whenever no pause panel is showing.
// The actions are scenario commands, played through the scenario session in real game
// processes (a kill is a real SIGKILL), so a failure's action list runs as a scenario too. On a
// failure the actions are shrunk to a shortest list that still breaks the same rule.
#include <cstdint>
#include <string>
#include <vector>

#include "game.h"

namespace app {

struct ExploreOptions {
  uint32_t seed = 1;
  double seconds = 60;  // game time to play, over every process of the run
  GameOptions game;     // asset folder, device, network at start, frame time
  bool verbose = false; // print the game's log as it plays
};

struct ExploreReport {
  bool held = true;          // every rule held
  std::string rule;          // the rule that broke: crash, error, cash, counter, reward, stacked, timescale, start
  std::string message;       // how
  size_t actions = 0;        // actions played (up to the break)
  double seconds = 0;        // game seconds played
  int processes = 0;         // game processes launched
  std::vector<std::string> shortest;  // the shrunk action list, as scenario commands ("crash": killed, then launched)
  std::vector<size_t> killedAt;       // the entries of `shortest` during which the process was killed
  bool reproduced = false;   // the shortest list broke the same rule when played once more
  int replays = 0;           // runs the shrinking took
};

// Plays from a fresh install and, on a break, shrinks the actions. Prints nothing of its own.
ExploreReport ExploreGame(const ExploreOptions& options);

// The same, printing a summary, or the broken rule with the seed and the shortest action list as
// a scenario; returns the exit code (0 when every rule held).
int Explore(const ExploreOptions& options);

}  // namespace app
