#pragma once
// A particle effect (rain, sparks, stars). Headless there is nothing to draw: it keeps whether it
// emits and for how long, which is what the game switches and checks rely on. It starts emitting
// when its object becomes active (with playOnAwake) and stops when the object goes inactive.
#include <memory>

#include "assets.h"
#include "component.h"
#include "math.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  bool playOnAwake = true;
  bool loop = true;
  float duration = 5;        // seconds of one round of emission
  float rate = 50;           // particles per second
  Color startColor{1, 1, 1, 1};
  Vec3 area{1, 1, 1};        // the box particles start in, local units
  std::shared_ptr<Material> material;

  void OnEnable() override;
  void OnDisable() override { playing_ = false; }

  void Play();
  void Stop() { playing_ = false; }
  // Emitting now: played, and looping or within its duration (scaled game time).
  bool isPlaying() const;

  template <class B>
  static void Describe(B& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("loop", &ParticleSystem::loop);
    t.Field("duration", &ParticleSystem::duration);
    t.Field("rate", &ParticleSystem::rate);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("area", &ParticleSystem::area);
    t.Field("material", &ParticleSystem::material);
    t.Operation("Play", &ParticleSystem::Play);
    t.Operation("Stop", &ParticleSystem::Stop);
  }

 private:
  bool playing_ = false;
  double startedAt_ = 0;
};

}  // namespace engine
