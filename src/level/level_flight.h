#pragma once
// A level's own opening flight: on the root of a level template, the keys of the camera's pose
// over the level (world positions and Euler angles by time from the level's start). The mode's
// cutscene flies them in place of its own clip's path, on its own clock and with its own events
// (the countdown, its end), so that each level opens on its own track or bay whatever the
// shared cutscene's path is.
#include "engine/engine.h"

class LevelFlight : public engine::Component {
 public:
  engine::AnimationClip flight;  // its position and rotation keys; its name, length and events are not used

  template <class B>
  static void Describe(B& t) {
    t.Field("flight", &LevelFlight::flight);
  }
};

namespace level {

// Gives the clip that the cutscene's animator (on `cutscene`'s object) plays on layer 0 the pose
// keys of `playedLevel`'s LevelFlight. Without either the cutscene keeps its own path.
void FlyLevelFlight(engine::GameObject& cutscene, const engine::GameObject* playedLevel);

}  // namespace level
