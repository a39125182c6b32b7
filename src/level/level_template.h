#pragma once
// Loading a level template for the level being played, with the way back when it is missing.
#include <string>

#include "engine/engine.h"

namespace level {

// The selected level index held within 0 to 9. A selection outside is an error line and is
// replaced by the held index, the level then played.
int LevelIndex();
// An entry index of a per-level or per-bus list held within the list (an error line naming the
// list when `index` was outside); -1 for an empty list.
int ClampedIndex(int index, size_t count, const char* list);

// An instance of the template at `path` (no parent). When it cannot be loaded: an error line
// naming the path, the loading screen, and the menu scene; null.
engine::GameObject* LoadLevelTemplate(engine::World& world, const std::string& path);

}  // namespace level
