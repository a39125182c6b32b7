#pragma once
// An audio source: a clip played from its start, stopped, and whether it is still playing
// (a clip that does not loop ends after its length, in unscaled time).
#include <memory>

#include "assets.h"
#include "component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool playOnAwake = false;
  bool loop = false;
  float volume = 1;
  bool mute = false;

  void Awake() override;
  void OnDisable() override { playing_ = false; }
  void Play();
  void Stop() { playing_ = false; }
  bool isPlaying() const;

  template <class B>
  static void Describe(B& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("loop", &AudioSource::loop);
    t.Field("volume", &AudioSource::volume);
    t.Field("mute", &AudioSource::mute);
    t.Operation("Play", &AudioSource::Play);
    t.Operation("Stop", &AudioSource::Stop);
  }

 private:
  bool playing_ = false;
  double startedAt_ = 0;
};

}  // namespace engine
