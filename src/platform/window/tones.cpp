/*
 * Synthesises short sine tones and queues them on one mono float SDL device. The constructor opens
 * and starts that device, Play fills a buffer at its rate and hands it over, and the destructor
 * closes it. A zero device_ makes Play do nothing.
 */
#include "tones.h"

#include <SDL.h>

#include <cmath>
#include <vector>

namespace window {

Tones::Tones(bool open) {
  if (!open || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  // Queued from the main thread: no callback runs on the audio thread.
  want.callback = nullptr;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return;
  rate_ = have.freq;
  // SDL opens devices paused; without this the queue would never drain.
  SDL_PauseAudioDevice(device_, 0);
}

Tones::~Tones() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Tones::Play(Tone tone) {
  if (device_ == 0) return;
  struct Part {
    float hz, hz2, seconds, volume;
  };
  Part p{};
  switch (tone) {
    case Tone::Click: p = {1200, 0, 0.035f, 0.25f}; break;
    case Tone::Horn: p = {311, 392, 0.45f, 0.22f}; break;
    case Tone::Beep: p = {660, 0, 0.15f, 0.3f}; break;
    case Tone::Go: p = {990, 0, 0.35f, 0.3f}; break;
    case Tone::Chime: p = {784, 1046, 0.3f, 0.2f}; break;
  }
  // Too much queued means the device is not playing; drop rather than pile up.
  if (SDL_GetQueuedAudioSize(device_) > static_cast<Uint32>(rate_ * sizeof(float))) return;
  size_t n = static_cast<size_t>(p.seconds * static_cast<float>(rate_));
  std::vector<float> samples(n);
  const float tau = 6.2831853f;
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate_);
    // Fades in over 5 ms and out over the last 25 ms, so the wave does not start or stop with a
    // click; the 35 ms Click is at full level only from 5 to 10 ms.
    float envelope = std::min(1.0f, t * 200.0f) * std::min(1.0f, (p.seconds - t) * 40.0f);
    float s = std::sin(tau * p.hz * t);
    // Halving the sum keeps two notes within -1 to 1.
    if (p.hz2 > 0) s = 0.5f * (s + std::sin(tau * p.hz2 * t));
    samples[i] = p.volume * envelope * s;
  }
  // SDL copies the samples, so the local buffer may go; tones play in turn, not mixed.
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
}

}  // namespace window
