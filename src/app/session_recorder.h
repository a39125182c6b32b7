#pragma once
// Writes a session as a scenario file that replays it (`busgame play --record FILE`, `busgame run
// --record FILE SCENARIO`): the start (seed, device figures, network, and for a player's own
// session the stored preferences and remote values), the frame times where they differ from
// the default (runs of equal frames folded into `frames N`), every pointer, wheel and key event
// and every change of the app's focus at its frame (`click-at`, `pointer`, `scroll`, `key`,
// `app`), the commands of a scripted session that act on the game as they were written, and at
// the end `expect state HASH`. `busgame run FILE` replays it headless to the same state.
//
// Positions and frame times are written so that reading them back gives the very numbers the
// game had. A recorded session replays its error lines too, so the file allows them: its check
// is the state. One recorder may serve several game processes of one session (a scripted
// restart or crash runs the next in a new process): each line is written to the file at once.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/event_system.h"

namespace engine {
class EngineWorld;
}

namespace app {

class Game;
struct GameOptions;

class SessionRecorder : public engine::InputObserver {
 public:
  // A recorder writing `file` from its start; null, with `error`, when it cannot be created.
  static std::shared_ptr<SessionRecorder> Create(const std::filesystem::path& file, std::string& error);
  ~SessionRecorder() override;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // The start of a scripted session's process (`start`): seed, device figures, network, the
  // remote values of the configuration files, `start`.
  void WriteStart(const GameOptions& options);
  // The start of a player's own session, whose game was just made: as WriteStart, with the
  // stored preferences.
  void WriteSessionStart(Game& game);
  // A command that acts on the game, as written.
  void WriteLine(const std::string& line);
  // The last line: the state the session ended in.
  void WriteEnd(Game& game);

  // The game of a process hears through the recorder; Game does this while it lives.
  void Attach(engine::EngineWorld& world);
  void Detach(engine::EngineWorld& world);
  // A frame about to run with that frame time.
  void Frame(double seconds);
  // The frame time as the file will hold it (a player's real frame times are kept to 0.1 ms).
  static double Exact(double seconds);

  // While one lives, frames are not written: they belong to a line written as it was (a
  // `load-scene` runs its frame, a `start` its first).
  class Quiet {
   public:
    explicit Quiet(SessionRecorder* recorder) : recorder_(recorder) {
      if (recorder_ != nullptr) ++recorder_->quiet_;
    }
    ~Quiet() {
      if (recorder_ != nullptr) --recorder_->quiet_;
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

   private:
    SessionRecorder* recorder_;
  };

  void OnPointer(engine::PointerAction action, int pointer, engine::Vec2 at) override;
  void OnScroll(engine::Vec2 at, float notches) override;
  void OnKey(const std::string& key, bool down) override;
  void OnAppFocus(bool background) override;

 private:
  explicit SessionRecorder(int fd) : fd_(fd) {}
  void Write(const std::string& line);
  void FlushFrames();
  void FlushPointer();
  void WriteHeader(const GameOptions& options);

  int fd_;
  int quiet_ = 0;
  // Frames not yet written: `count` of `seconds` each.
  double pendingSeconds_ = 0;
  uint64_t pendingCount_ = 0;
  // The frame time the file holds now; unknown in a new process, which writes it again.
  double fileFrameTime_ = 1.0 / 60.0;
  bool frameTimeKnown_ = true;
  // A press not yet written: a release at the same point with no frame between makes it a click.
  bool pendingDown_ = false;
  int downPointer_ = 0;
  engine::Vec2 downAt_;
  engine::EngineWorld* world_ = nullptr;
  uint64_t focusListener_ = 0;
};

}  // namespace app
