#include "log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::deque<LogLine> lines;  // dense seq values, oldest first
  uint64_t nextSeq = 0;
  uint64_t forgetBefore = 0;
  std::atomic<bool> console{false};
  Log::ErrorWatcher watcher;
  // Made on the first line printed: most runs (tests, scenarios without -v) print none, and
  // the loggers' set-up is a noticeable part of a launch.
  std::shared_ptr<spdlog::logger> out;
  std::shared_ptr<spdlog::logger> err;

  // Under `mutex`. Unsynchronised sinks: every write already happens under it.
  spdlog::logger& Console(LogChannel channel) {
    if (!out) {
      out = std::make_shared<spdlog::logger>("busgame", std::make_shared<spdlog::sinks::stdout_sink_st>());
      err = std::make_shared<spdlog::logger>("busgame-error", std::make_shared<spdlog::sinks::stderr_sink_st>());
      out->set_pattern("%v");
      err->set_pattern("ERROR %v");
      out->flush_on(spdlog::level::info);
      err->flush_on(spdlog::level::info);
    }
    return channel == LogChannel::Info ? *out : *err;
  }

  // Under `mutex`.
  void Trim() {
    while (!lines.empty() && (lines.size() > Log::kKeptLines || lines.front().seq < forgetBefore)) lines.pop_front();
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogChannel::Info, text); }
void Log::Error(std::string_view text) { Write(LogChannel::Error, text); }

void Log::Note(std::string_view text) {
  LogState& s = State();
  if (!s.console.load(std::memory_order_relaxed)) return;
  std::lock_guard lock(s.mutex);
  s.Console(LogChannel::Info).info("-- {}", text);
}

void Log::Write(LogChannel channel, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.lines.push_back(LogLine{s.nextSeq++, channel, std::string(text)});
  if (channel == LogChannel::Error && s.watcher) s.watcher(s.lines.back());
  if (s.console.load(std::memory_order_relaxed)) {
    if (channel == LogChannel::Error) s.Console(LogChannel::Info).flush();  // keep the two streams in order
    s.Console(channel).info("{}", text);
  }
  s.Trim();
}

void Log::SetConsole(bool on) { State().console.store(on); }

std::vector<LogLine> Log::Since(uint64_t fromSeq) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<LogLine> result;
  // seq values are dense, so the start index is computed, not searched.
  uint64_t first = s.lines.empty() ? s.nextSeq : s.lines.front().seq;
  size_t start = fromSeq <= first ? 0 : static_cast<size_t>(fromSeq - first);
  if (start < s.lines.size()) result.assign(s.lines.begin() + static_cast<std::ptrdiff_t>(start), s.lines.end());
  return result;
}

uint64_t Log::NextSeq() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.nextSeq;
}

uint64_t Log::FirstKept() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.lines.empty() ? s.nextSeq : s.lines.front().seq;
}

void Log::ForgetBefore(uint64_t seq) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.forgetBefore = seq;
  s.Trim();
}

void Log::Clear() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
}

void Log::SetErrorWatcher(ErrorWatcher watcher) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.watcher = std::move(watcher);
}

}  // namespace engine
