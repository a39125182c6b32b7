#include "level_template.h"

#include <algorithm>

#include "progress/progress.h"
#include "shown.h"
#include "ui_handler.h"

namespace level {

int ClampedIndex(int index, size_t count, const char* list) {
  if (count == 0) return -1;
  int last = static_cast<int>(count) - 1;
  if (index >= 0 && index <= last) return index;
  int held = std::clamp(index, 0, last);
  engine::Log::Error(std::string(list) + ": entry " + std::to_string(index) + " is outside the " + std::to_string(count) +
                     " configured; using entry " + std::to_string(held));
  return held;
}

int LevelIndex() {
  int index = progress::Selection::currentlevel;
  if (index >= 0 && index <= progress::kLastLevel) return index;
  // The level played is the clamped one: the selection says so, so that the next level, the
  // unlock and the payout follow from the level on screen.
  progress::Selection::currentlevel = ClampedIndex(index, progress::kLevelsPerMode, "Level index");
  return progress::Selection::currentlevel;
}

engine::GameObject* LoadLevelTemplate(engine::World& world, const std::string& path) {
  engine::GameObject* level = world.Instantiate(path);
  if (level != nullptr) return level;
  engine::Log::Error("Level template \"" + path + "\" is missing; back to the menu");
  if (UI_Handler::instance) SetShown(UI_Handler::instance->LoadingScreen, true);
  world.SetTimeScale(1);
  world.LoadScene(1);
  return nullptr;
}

}  // namespace level
