#pragma once
// Short generated tones through SDL audio: clicks, the horn, countdown beeps. Without an audio
// device every call is silently ignored.
#include <cstdint>

namespace window {

enum class Tone { Click, Horn, Beep, Go, Chime };

class Tones {
 public:
  // Silent from the start when `open` is false.
  explicit Tones(bool open);
  ~Tones();
  Tones(const Tones&) = delete;
  Tones& operator=(const Tones&) = delete;

  bool available() const { return device_ != 0; }
  void Play(Tone tone);

 private:
  uint32_t device_ = 0;
  int rate_ = 44100;
};

}  // namespace window
