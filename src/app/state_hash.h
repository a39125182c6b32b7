#pragma once
// A digest of the game's state, to tell that a session replays to where it went (`expect state
// HASH`, `print state`): every loaded object's path, active flag and world transform (positions
// to 1 mm, rotations to 0.01 degree, scales to 0.001), the configured fields of its components
// as they write them, the static fields of every described type, and the stored preferences.
// The same state gives the same digest in any process, headless or in a window.
#include <string>

namespace app {

class Game;

// The state as text, one line per object, component, static and preference.
std::string StateText(Game& game);
// 16 hexadecimal digits: FNV-1a (64 bits) of StateText.
std::string StateHash(Game& game);

}  // namespace app
