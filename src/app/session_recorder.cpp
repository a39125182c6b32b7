/*
 * Turns the input, focus changes and frames of a running game into lines of scenario text,
 * appended to one open file. Two things are held back to keep the file short: a run of frames of
 * equal length, and a press that may yet become a click. Frame and the input handlers fill these,
 * and other lines flush them first, so the file keeps the order in which things happened. At most
 * one of the two is pending: a press flushes the frames before it, and a counted frame flushes the
 * press.
 */
#include "session_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/engine.h"
#include "game.h"
#include "online/online.h"
#include "state_hash.h"

namespace app {

namespace {

// The shortest decimal that reads back as exactly this number, without an exponent (scenario
// numbers are plain decimals).
std::string Exactly(double v) {
  // In fixed notation the smallest doubles take well over 300 characters, hence the large buffer.
  // A float arrives widened to double, so 0.1f comes out as 0.10000000149011612.
  char text[512];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  std::string s(text, end);
  if (s == "-0") s = "0";
  return s;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

std::string At(engine::Vec2 p) { return Exactly(p.x) + " " + Exactly(p.y); }

}  // namespace

std::shared_ptr<SessionRecorder> SessionRecorder::Create(const std::filesystem::path& file, std::string& error) {
  // Appending: the game processes of one session each write their lines in turn.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  std::shared_ptr<SessionRecorder> r(new SessionRecorder(fd));
  r->Write("# A recorded session: `busgame run FILE` replays it headless to the state it ended in.");
  // The session's own error lines come back as it replays; what it checks is the state.
  r->Write("allow error /.*/");
  return r;
}

// Neither the observer nor the focus listener is removed here, so Detach has to come before the
// recorder goes away.
SessionRecorder::~SessionRecorder() {
  FlushPointer();
  FlushFrames();
  ::close(fd_);
}

void SessionRecorder::Write(const std::string& line) {
  std::string text = line + "\n";
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    // A write may take only part of the line, so the loop goes on from where it stopped, and an
    // interrupted call is tried again. Any other failure is logged and drops the rest of this
    // line; the next line is still attempted.
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      engine::Log::Error("The session recording cannot be written: " + std::string(std::strerror(errno)));
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void SessionRecorder::FlushFrames() {
  if (pendingCount_ == 0) return;
  // The length is written only when it differs from the last one in the file: three frames of
  // 0.0167 and then two of 0.02 give `frame-time 0.0167`, `frames 3`, `frame-time 0.02`, `frames
  // 2`.
  if (!frameTimeKnown_ || pendingSeconds_ != fileFrameTime_) {
    Write("frame-time " + Exactly(pendingSeconds_));
    fileFrameTime_ = pendingSeconds_;
    frameTimeKnown_ = true;
  }
  Write("frames " + std::to_string(pendingCount_));
  pendingCount_ = 0;
}

void SessionRecorder::FlushPointer() {
  if (!pendingDown_) return;
  pendingDown_ = false;
  Write("pointer down " + std::to_string(downPointer_) + " " + At(downAt_));
}

void SessionRecorder::WriteHeader(const GameOptions& options) {
  FlushPointer();
  FlushFrames();
  Write("seed " + std::to_string(options.seed));
  engine::Device device;
  device.Override(options.device);
  const engine::DeviceFigures& f = device.figures();
  Write("device memory=" + std::to_string(f.systemMemoryMB) + " graphics=" + std::to_string(f.graphicsMemoryMB) +
        " cores=" + std::to_string(f.processorCount) + " mhz=" + std::to_string(f.processorFrequencyMHz));
  Write(std::string("network ") + (options.offline ? "offline" : "online"));
  // The server values the game read from files: a replay has none of those files.
  std::map<std::string, std::string> values;
  // The second file is read later, so its value replaces one of the same key from the first. A
  // file that is absent or gives a read error adds nothing.
  for (const std::filesystem::path& file : {options.dataDir / "remote_config.json", options.remoteValuesFile}) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) continue;
    std::map<std::string, std::string> read;
    if (online::ReadRemoteValues(file, read).empty())
      for (auto& [key, value] : read) values[key] = value;
  }
  for (const auto& [key, value] : values) Write("remote value " + key + " " + Quoted(value));
}

void SessionRecorder::WriteStart(const GameOptions& options) {
  WriteHeader(options);
  Write("start");
  frameTimeKnown_ = false;
}

void SessionRecorder::WriteSessionStart(Game& game) {
  const GameOptions& options = game.options();
  WriteHeader(options);
  // These follow the values that WriteHeader took from files, so for a key found in both this one
  // stands last. Like the preferences, they must precede `start`.
  for (const auto& [key, value] : options.online.remoteValues) Write("remote value " + key + " " + Quoted(value));
  for (const auto& [key, value] : game.store().Entries()) Write("pref " + key + " " + std::to_string(value));
  Write("start");
  frameTimeKnown_ = false;
}

void SessionRecorder::WriteLine(const std::string& line) {
  FlushPointer();
  FlushFrames();
  Write(line);
}

// Flushing comes first so that the check stands after the last frames and input that led to the
// hashed state.
void SessionRecorder::WriteEnd(Game& game) {
  FlushPointer();
  FlushFrames();
  Write("expect state " + StateHash(game));
}

// The world keeps a pointer to this recorder until Detach. One focus listener id is stored, so a
// world must be detached before another is attached.
void SessionRecorder::Attach(engine::EngineWorld& world) {
  world_ = &world;
  world.events().AddObserver(this);
  focusListener_ = world.application().AddFocusListener([this](bool background) { OnAppFocus(background); });
  // A new process: the file's frame time is written again before its first frames.
  frameTimeKnown_ = false;
}

void SessionRecorder::Detach(engine::EngineWorld& world) {
  FlushPointer();
  FlushFrames();
  world.events().RemoveObserver(this);
  world.application().RemoveFocusListener(focusListener_);
  if (world_ == &world) world_ = nullptr;
}

double SessionRecorder::Exact(double seconds) {
  constexpr double kPerSecond = 1e4;  // steps of 0.1 ms, the shortest frame a scenario takes
  double kept = std::max(1.0, std::round(seconds * kPerSecond)) / kPerSecond;
  double value = kept;
  std::string text = Exactly(kept);
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void SessionRecorder::Frame(double seconds) {
  if (quiet_ > 0) return;
  FlushPointer();
  // Equality is exact on purpose: the slightest difference in length starts a new run, so no frame
  // is replayed with its neighbour's time.
  if (pendingCount_ > 0 && pendingSeconds_ != seconds) FlushFrames();
  pendingSeconds_ = seconds;
  ++pendingCount_;
}

void SessionRecorder::OnPointer(engine::PointerAction action, int pointer, engine::Vec2 at) {
  // Down and up of pointer 0 at 10 20 with no frame between become `click-at 10 20`. Had a frame
  // come first, Frame would already have written `pointer down 0 10 20`. Pending frames need no
  // flush here, since the press flushed them.
  if (action == engine::PointerAction::Up && pendingDown_ && downPointer_ == pointer && downAt_ == at) {
    pendingDown_ = false;
    Write("click-at " + At(at));
    return;
  }
  FlushPointer();
  FlushFrames();
  if (action == engine::PointerAction::Down) {
    pendingDown_ = true;
    downPointer_ = pointer;
    downAt_ = at;
    return;
  }
  Write(std::string("pointer ") + (action == engine::PointerAction::Move ? "move " : "up ") + std::to_string(pointer) + " " +
        At(at));
}

void SessionRecorder::OnScroll(engine::Vec2 at, float notches) {
  FlushPointer();
  FlushFrames();
  Write("scroll " + At(at) + " " + Exactly(notches));
}

void SessionRecorder::OnKey(const std::string& key, bool down) {
  FlushPointer();
  FlushFrames();
  Write("key " + key + (down ? " down" : " up"));
}

void SessionRecorder::OnAppFocus(bool background) {
  FlushPointer();
  FlushFrames();
  Write(std::string("app ") + (background ? "background" : "foreground"));
}

}  // namespace app
