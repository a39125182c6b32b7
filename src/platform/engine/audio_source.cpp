/*
 * Keeps playback as a flag and a start time, so a clip ends by comparison and needs no update.
 */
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

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  return loop || world().unscaledTime() - startedAt_ < clip->length;
}

}  // namespace engine
