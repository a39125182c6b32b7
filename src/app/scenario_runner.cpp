// The supervisor of `busgame run`. Each game process of a scenario (from `start` to a `restart`
// or a `crash`) is a real child process, so a crash loses exactly what a killed app loses and a
// restart begins with fresh process memory. The child reports each check over a pipe.
#include "scenario_runner.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/file_write.h"
#include "scenario_session.h"

namespace app {

namespace {

struct FileResult {
  std::string file;
  long passed = 0;
  std::vector<std::string> failures;
  double seconds = 0;
};

// Child side: one line per result on the pipe.
class PipeReporter : public Reporter {
 public:
  PipeReporter(int fd, const std::string& file) : fd_(fd), file_(file) {}
  void Pass() override { Send("P\n"); }
  void Fail(int line, const std::string& message) override {
    std::string text = file_ + ":" + std::to_string(line) + ": " + message;
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    std::string flat = text;
    for (char& ch : flat)
      if (ch == '\n') ch = ' ';
    Send("F" + flat + "\n");
  }
  bool ArmKill() override {
    Send("K\n");
    return true;
  }
  void Stop(size_t index, StopKind kind) {
    Send("S" + std::to_string(index) + " " + std::to_string(static_cast<int>(kind)) + "\n");
  }

 private:
  void Send(const std::string& s) { WriteAll(fd_, s); }
  int fd_;
  std::string file_;
};

[[noreturn]] void RunChild(const Script& script, SessionConfig& config, size_t from, bool startFirst, int fd, bool verbose,
                           std::atomic<long>* progress) {
  engine::Log::SetConsole(verbose);
  PipeReporter reporter(fd, script.file);
  std::pair<size_t, StopKind> stop;
  {
    Session session(script, config, reporter);
    stop = session.Run(from, startFirst, progress);
    if (stop.second == StopKind::Crash) {
      // Killed as the system kills an app: no destructors, no flushing of the store.
      reporter.Stop(stop.first, stop.second);
      std::fflush(stdout);
      kill(getpid(), SIGKILL);
    }
  }  // a restart or the end of the file closes the game as an app that is quit
  reporter.Stop(stop.first, stop.second);
  std::fflush(stdout);
  _exit(0);
}

// The index of the command a game process runs, shared with it so that a process that dies
// unannounced is reported at that command.
class SharedProgress {
 public:
  SharedProgress() {
    void* memory = mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) value_ = new (memory) std::atomic<long>(-1);
  }
  ~SharedProgress() {
    if (value_ != nullptr) munmap(value_, sizeof(std::atomic<long>));
  }
  SharedProgress(const SharedProgress&) = delete;
  SharedProgress& operator=(const SharedProgress&) = delete;
  std::atomic<long>* get() { return value_; }  // null when no shared page could be had
  long Read() const { return value_ != nullptr ? value_->load() : -1; }
  void Reset() {
    if (value_ != nullptr) value_->store(-1);
  }

 private:
  std::atomic<long>* value_ = nullptr;
};

FileResult RunFile(const std::string& file, const ScenarioOptions& options) {
  FileResult result;
  result.file = file;
  Script script = LoadScript(file, options.table != nullptr ? *options.table : Table::Get());
  if (!script.errors.empty()) {
    for (const auto& e : script.errors) {
      std::printf("%s\n", e.c_str());
      result.failures.push_back(e);
    }
    return result;
  }
  SessionConfig config;
  config.game = options.game;
  bool ownDir = options.dataDir.empty();
  std::string why;
  config.game.dataDir = ownDir ? MakeFreshDataDir("run", why) : options.dataDir;
  if (config.game.dataDir.empty()) {
    std::string text = file + ": " + why + " (set TMPDIR to a writable folder, or give --data)";
    std::printf("%s\n", text.c_str());
    result.failures.push_back(text);
    return result;
  }
  RegisterAllTypes();
  // Every game process of this run is forked from here: what is read of the asset folder before
  // the first is shared by all of them, when there is more than one (more files, a restart or a
  // crash and a start).
  auto startsAgain = [](const Command& c) {
    return c.row->process == ProcessChange::Restarts || c.row->process == ProcessChange::Crashes;
  };
  bool severalProcesses =
      options.files.size() > 1 || std::any_of(script.commands.begin(), script.commands.end(), startsAgain);
  if (severalProcesses && config.game.catalog != nullptr) config.game.catalog->ReadAhead(config.game.assetDir);

  size_t next = 0;
  bool startFirst = false;
  bool running = false;
  SharedProgress progress;
  for (;;) {
    progress.Reset();
    ChildProcess child;
    if (!RunChildProcess([&](int fd) { RunChild(script, config, next, startFirst, fd, options.verbose, progress.get()); }, child)) {
      result.failures.push_back(file + ": cannot start a game process");
      break;
    }
    const std::string& received = child.received;
    int status = child.status;

    long stopAt = -1;
    int stopKind = 0;
    bool armed = false;
    std::istringstream lines(received);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      if (line[0] == 'P') ++result.passed;
      else if (line[0] == 'F') result.failures.push_back(line.substr(1));
      else if (line[0] == 'S') std::sscanf(line.c_str() + 1, "%ld %d", &stopAt, &stopKind);
      else if (line[0] == 'K') armed = true;
    }
    if (stopAt < 0 && armed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && progress.Read() >= 0) {
      // Killed at the store write it was armed for: a crash at the command that was running.
      stopAt = progress.Read();
      stopKind = static_cast<int>(StopKind::Crash);
    }
    if (stopAt < 0) {
      long died = progress.Read();
      size_t index = died >= 0 ? static_cast<size_t>(died) : next;
      int at = index < script.commands.size() ? script.commands[index].line : 0;
      std::string why = WIFSIGNALED(status) ? "was killed by signal " + std::to_string(WTERMSIG(status))
                                            : "exited with status " + std::to_string(WEXITSTATUS(status));
      std::string text = file + ":" + std::to_string(at) + ": the game process " + why + " before the scenario ended";
      std::printf("%s\n", text.c_str());
      result.failures.push_back(text);
      break;
    }
    // Follow the child's machine settings up to where it stopped, so the next process gets them.
    for (size_t i = next; i <= static_cast<size_t>(stopAt) && i < script.commands.size(); ++i) {
      const Command& c = script.commands[i];
      ApplyToConfig(c, config, running);
      if (c.row->process == ProcessChange::Starts || c.row->process == ProcessChange::Restarts) running = true;
      if (c.row->process == ProcessChange::Crashes) running = false;
    }
    if (static_cast<StopKind>(stopKind) == StopKind::Crash) running = false;
    if (static_cast<StopKind>(stopKind) == StopKind::End) break;
    next = static_cast<size_t>(stopAt) + 1;
    startFirst = static_cast<StopKind>(stopKind) == StopKind::Restart;
  }
  if (ownDir) {
    std::error_code ec;
    std::filesystem::remove_all(config.game.dataDir, ec);
  }
  return result;
}

// The length of the well-formed UTF-8 sequence at s[i] of a character XML allows, or 0.
size_t XmlCharAt(const std::string& s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  if (b < 0x80) return 1;
  size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (length == 0 || i + length > s.size()) return 0;
  uint32_t code = b & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  bool shortest = (length == 2 && code >= 0x80) || (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000);
  bool allowed = code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
  return shortest && allowed ? length : 0;
}

// Text for an XML attribute or element: markup escaped, control characters written as \xNN,
// and bytes that are no UTF-8 character replaced by U+FFFD, so the report stays well-formed
// whatever a message holds.
std::string XmlEscape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\n' && c != '\t') {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", u);
      out += code;
      ++i;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; ++i; continue;
      case '<': out += "&lt;"; ++i; continue;
      case '>': out += "&gt;"; ++i; continue;
      case '"': out += "&quot;"; ++i; continue;
      case '\n': out += "&#10;"; ++i; continue;
      case '\t': out += "&#9;"; ++i; continue;
      default: break;
    }
    size_t length = XmlCharAt(s, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s, i, length);
      i += length;
    }
  }
  return out;
}

// The report as one text, written whole; the reason it could not be, or empty.
std::string WriteJUnit(const std::string& path, const std::vector<FileResult>& results) {
  std::ostringstream out;
  long failures = 0;
  for (const auto& r : results) failures += r.failures.empty() ? 0 : 1;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<testsuites name=\"busgame scenarios\" tests=\"" << results.size() << "\" failures=\"" << failures << "\">\n";
  out << "  <testsuite name=\"scenarios\" tests=\"" << results.size() << "\" failures=\"" << failures << "\">\n";
  for (const auto& r : results) {
    out << "    <testcase classname=\"scenario\" name=\"" << XmlEscape(r.file) << "\" time=\"" << r.seconds << "\"";
    if (r.failures.empty()) {
      out << "/>\n";
      continue;
    }
    out << ">\n";
    std::string text;
    for (const auto& f : r.failures) text += f + "\n";
    out << "      <failure message=\"" << XmlEscape(r.failures.front()) << "\">" << XmlEscape(text) << "</failure>\n";
    out << "    </testcase>\n";
  }
  out << "  </testsuite>\n</testsuites>\n";
  return engine::WriteFileChecked(path, out.str(), engine::WriteMode::Replace);
}

}  // namespace

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool RunChildProcess(const std::function<void(int fd)>& body, ChildProcess& result) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  result.received.clear();
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.received.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  waitpid(pid, &result.status, 0);
  return true;
}

int RunScenarios(const ScenarioOptions& options) {
  std::vector<FileResult> results;
  long passed = 0, failed = 0;
  for (const std::string& file : options.files) {
    auto begin = std::chrono::steady_clock::now();
    FileResult r = RunFile(file, options);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    passed += r.passed;
    failed += static_cast<long>(r.failures.size());
    results.push_back(std::move(r));
  }
  std::printf("%ld passed, %ld failed\n", passed, failed);
  int code = failed == 0 ? 0 : 1;
  if (!options.junitFile.empty()) {
    if (std::string why = WriteJUnit(options.junitFile, results); !why.empty()) {
      std::fprintf(stderr, "busgame: cannot write the JUnit report \"%s\": %s\n", options.junitFile.c_str(), why.c_str());
      code = 1;
    }
  }
  // The results are the run's output: one that cannot be written is a failed run.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "busgame: cannot write the results to standard output: %s\n", std::strerror(errno));
    code = 1;
  }
  return code;
}

}  // namespace app
