/*
 * Overwrites the position and rotation keys of the clip whose name equals the cutscene animator's
 * layer 0 state, leaving that clip's length and events alone; with no clip of that name nothing
 * changes.
 */
#include "level_flight.h"

namespace level {

void FlyLevelFlight(engine::GameObject& cutscene, const engine::GameObject* playedLevel) {
  auto* animator = cutscene.GetComponent<engine::Animator>();
  const auto* own = playedLevel != nullptr ? playedLevel->GetComponent<LevelFlight>() : nullptr;
  if (animator == nullptr || own == nullptr) return;
  const std::string state = animator->stateOf(0);
  for (engine::AnimationClip& clip : animator->clips)
    if (clip.name == state) {
      clip.position = own->flight.position;
      clip.rotation = own->flight.rotation;
      return;
    }
}

}  // namespace level
