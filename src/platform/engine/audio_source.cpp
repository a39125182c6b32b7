#include "audio_source.h"

#include "world.h"

namespace engine {

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  playing_ = true;
  startedAt_ = world().unscaledTime();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& shot) {
  if (shot && isActiveAndEnabled()) ++shots_;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  return loop || world().unscaledTime() - startedAt_ < clip->length;
}

}  // namespace engine
