#pragma once
// The game's log: an information channel and an error channel, safe to write from any thread.
// Every line is captured in order (for tests and scenario checks) and, when console output is
// on, printed as it is written.
#include <cstdint>
#include <mutex>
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
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  // A line for the person watching the console (scene loads, opened addresses); never captured,
  // so it cannot disturb the game's own log checks.
  static void Note(std::string_view text);

  static void SetConsole(bool on);
  // Lines with seq >= fromSeq, copied under the lock.
  static std::vector<LogLine> Since(uint64_t fromSeq);
  static uint64_t NextSeq();
  static void Clear();

 private:
  static void Write(LogChannel channel, std::string_view text);
};

}  // namespace engine
