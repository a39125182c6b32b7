#include "scenario_session.h"

#include "engine/check.h"
#include "session_recorder.h"

namespace app {

Session::Session(const Script& script, SessionConfig& config, Reporter& reporter) : context_(script, config, reporter) {}

Session::~Session() = default;

double Session::simulatedSeconds() { return context_.running() ? context_.game().world().unscaledTime() : closedAt_; }

std::pair<size_t, StopKind> Session::Run(size_t from, bool startFirst, std::atomic<long>* progress) {
  const std::vector<Command>& commands = context_.script().commands;
  auto note = [&](size_t index) {
    if (progress != nullptr) progress->store(static_cast<long>(index), std::memory_order_relaxed);
  };
  SessionRecorder* recorder = context_.config().game.recorder.get();
  if (startFirst && from > 0) {
    note(from - 1);  // the restart's new process starts; its first frame belongs to the restart
    SessionRecorder::Quiet quiet(recorder);
    context_.Start(commands[from - 1].line);
  }
  std::pair<size_t, StopKind> end{commands.size(), StopKind::End};
  for (size_t i = from; i < commands.size(); ++i) {
    note(i);
    StopKind stop = StopKind::End;
    if (!Perform(commands[i], stop)) {
      end = {i, stop};
      break;
    }
  }
  if (recorder != nullptr && end.second == StopKind::End && context_.running()) recorder->WriteEnd(context_.game());
  // A killed app closes nothing; one that quits or reaches the end closes its game, and what it
  // writes then is checked with the rest.
  closedAt_ = simulatedSeconds();
  if (end.second != StopKind::Crash) context_.CloseGame();
  context_.ReportUnexpectedErrors();
  return end;
}

bool Session::Perform(const Command& c, StopKind& stop) {
  if (!ENGINE_EXPECT(c.row != nullptr, "scenario commands come from ParseScript or ParseCommand, which give each its row"))
    return true;
  context_.SetCommand(c);
  // A recorded session writes what the command did to the game: the line itself, with the
  // frames it runs, or (as the recorder hears them) its frames and input events.
  SessionRecorder* recorder = context_.config().game.recorder.get();
  bool written = recorder != nullptr && c.row->recorded == Recorded::AsWritten;
  if (written) {
    if (c.row->process == ProcessChange::Starts) recorder->WriteStart(context_.config().game);
    else recorder->WriteLine(c.source);
  }
  SessionRecorder::Quiet quiet(written ? recorder : nullptr);
  if (c.row->needs == Needs::Game && !context_.running()) context_.Fail("the game is not running: start it first");
  else {
    try {
      c.row->run(context_, c);
    } catch (const std::exception& e) {
      // The game's own code ends at the engine's call boundary; this is the runner's.
      context_.Fail(std::string("the command stopped with an error: ") + e.what());
    }
  }
  context_.ClearCommand();
  if (auto requested = context_.stopRequested()) {
    context_.ClearStop();
    stop = *requested;
    return false;
  }
  return true;
}

}  // namespace app
