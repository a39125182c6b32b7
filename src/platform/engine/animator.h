#pragma once
// An animator plays named states per layer. Headless there is nothing to draw: it records what
// was played, which is what game code and checks rely on.
#include <map>
#include <string>
#include <vector>

#include "component.h"

namespace engine {

class Animator : public Component {
 public:
  // The controller's states; when listed, playing any other state is an error and is ignored.
  std::vector<std::string> states;

  void Play(const std::string& state, int layer = 0);
  void PlayState(const std::string& state) { Play(state, 0); }
  // The state last played on any layer, or on one layer; empty when none was.
  const std::string& lastState() const { return last_; }
  std::string stateOf(int layer) const;
  int playCount() const { return plays_; }

  template <class B>
  static void Describe(B& t) {
    t.Field("states", &Animator::states);
    t.Operation("Play", &Animator::PlayState);
  }

 private:
  std::string last_;
  std::map<int, std::string> byLayer_;
  int plays_ = 0;
};

}  // namespace engine
