#pragma once
// An animator plays named states per layer. A state may have a clip: a length in seconds, keyed
// events that call an operation by name on the animator's object (every component of it that
// has that operation, private ones too), and keys of the object's local position and Euler
// angles, linearly blended. Clips advance in scaled game time while the animator is enabled and
// its object active; a paused game or a disabled animator holds the clip where it is.
#include <map>
#include <string>
#include <vector>

#include "component.h"
#include "field_traits.h"
#include "math.h"

namespace engine {

struct AnimationEvent {
  float time = 0;        // seconds from the start of the clip
  std::string function;  // the operation called
};

struct AnimationKey {
  float time = 0;
  Vec3 value;
};

struct AnimationClip {
  std::string name;  // the state that plays it
  float length = 0;  // seconds
  bool loop = false;
  std::vector<AnimationEvent> events;
  std::vector<AnimationKey> position;  // local position keys, by time
  std::vector<AnimationKey> rotation;  // local Euler angle keys, degrees, by time
};

template <>
struct FieldTraits<AnimationClip> {
  static constexpr const char* kKind = "clip";
  // {"name": "Intro", "length": 4, "loop": false, "events": [[3.5, "EndMovement"]],
  //  "position": [[0, x, y, z], [4, x, y, z]], "rotation": [[0, pitch, yaw, roll], ...]}
  static void Read(AnimationClip& slot, const Json& v, const RefContext& ctx);
  static void Write(const AnimationClip& slot, Json& out);
  static GameObject* Object(const AnimationClip&) { return nullptr; }
};

class Animator : public Component {
 public:
  // The controller's states; when listed (or clips given), playing any other state is an error
  // and is ignored. A clip's name is a state too.
  std::vector<std::string> states;
  std::vector<AnimationClip> clips;
  // Played on layer 0 each time the animator is enabled; empty: none.
  std::string defaultState;

  void OnEnable() override;
  void Update() override;

  void Play(const std::string& state, int layer = 0);
  void PlayState(const std::string& state) { Play(state, 0); }
  // The state last played on any layer, or on one layer; empty when none was.
  const std::string& lastState() const { return last_; }
  std::string stateOf(int layer) const;
  // Whether the clip of a layer's state is still running (a looping clip always is; a state
  // without a clip never is).
  bool IsPlaying(int layer = 0) const;
  // The clip of a state, or null.
  const AnimationClip* FindClip(const std::string& state) const;

  template <class B>
  static void Describe(B& t) {
    t.Field("states", &Animator::states);
    t.Field("clips", &Animator::clips);
    t.Field("defaultState", &Animator::defaultState);
    t.Operation("Play", &Animator::PlayState);
  }

 private:
  struct Track {
    std::string state;
    const AnimationClip* clip = nullptr;
    float time = 0;
    bool fresh = true;  // nothing of it has run yet: events at time 0 are still due
  };
  void Pose(const Track& track);
  // Calls the operation on every component of this object that has it.
  void Fire(const std::string& function);

  std::string last_;
  std::map<int, Track> byLayer_;
};

}  // namespace engine
