/*
 * Works out whether an effect is emitting from a stored start time and the world's clock, without
 * per-frame updates.
 */
#include "particle_system.h"

#include "world.h"

namespace engine {

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  startedAt_ = world().time();
}

bool ParticleSystem::isPlaying() const {
  if (!playing_ || !isActiveAndEnabled()) return false;
  return loop || world().time() - startedAt_ < duration;
}

}  // namespace engine
