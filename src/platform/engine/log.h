#pragma once
// The game's log: an information channel and an error channel, safe to write from any thread.
// Lines are captured in order (for tests and scenario checks) and, when console output is on,
// printed as they are written: information lines on standard output, error lines, marked
// "ERROR", on standard error.
//
// What is captured is bounded, so that a long run does not grow: the log keeps the lines since
// the oldest point a reader may still read from (ForgetBefore), and never more than the last
// kKeptLines of them. A reader that asks for lines older than FirstKept() can tell that some are
// gone.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogChannel { Info, Error };

struct LogLine {
  uint64_t seq = 0;  // position in the whole log, both channels
  LogChannel channel = LogChannel::Info;
  std::string text;
};

class Log {
 public:
  // The most lines kept at once.
  static constexpr size_t kKeptLines = 8192;

  static void Info(std::string_view text);
  static void Error(std::string_view text);
  // A line for the person watching the console (scene loads, opened addresses); never captured,
  // so it cannot disturb the game's own log checks.
  static void Note(std::string_view text);

  static void SetConsole(bool on);
  // Kept lines with seq >= fromSeq, copied under the lock.
  static std::vector<LogLine> Since(uint64_t fromSeq);
  static uint64_t NextSeq();
  // The seq of the oldest line still kept (NextSeq() when none is).
  static uint64_t FirstKept();
  // No reader will ask for lines before `seq` again: they are dropped now.
  static void ForgetBefore(uint64_t seq);
  // Drops every line kept (a fuzz target between inputs).
  static void Clear();

  // Called with every error line as it is written, on the writer's thread and under the log's
  // lock (so it must not write to the log): a scenario's account of the errors it did not
  // expect. One watcher at a time; an empty function removes it.
  using ErrorWatcher = std::function<void(const LogLine&)>;
  static void SetErrorWatcher(ErrorWatcher watcher);

 private:
  static void Write(LogChannel channel, std::string_view text);
};

}  // namespace engine
