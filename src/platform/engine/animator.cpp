#include "animator.h"

#include <algorithm>

#include "game_object.h"
#include "log.h"

namespace engine {

void Animator::Play(const std::string& state, int layer) {
  if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) {
    Log::Error("Animator on \"" + gameObject().name() + "\": state \"" + state + "\" could not be found");
    return;
  }
  last_ = state;
  byLayer_[layer] = state;
  ++plays_;
}

std::string Animator::stateOf(int layer) const {
  auto it = byLayer_.find(layer);
  return it == byLayer_.end() ? std::string() : it->second;
}

}  // namespace engine
