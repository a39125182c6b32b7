// The supervisor of `busgame run`. Each game process of a scenario (from `start` to a `restart`
// or a `crash`) is a real child process, so a crash loses exactly what a killed app loses and a
// restart begins with fresh process memory. The child reports each check over a pipe.
#include "scenario_runner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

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
  void Stop(size_t index, StopKind kind) {
    Send("S" + std::to_string(index) + " " + std::to_string(static_cast<int>(kind)) + "\n");
  }

 private:
  void Send(const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
      ssize_t n = write(fd_, s.data() + done, s.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }
  int fd_;
  std::string file_;
};

[[noreturn]] void RunChild(const Script& script, SessionConfig& config, size_t from, bool startFirst, int fd, bool verbose) {
  engine::Log::SetConsole(verbose);
  PipeReporter reporter(fd, script.file);
  std::pair<size_t, StopKind> stop;
  {
    Session session(script, config, reporter);
    stop = session.Run(from, startFirst);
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

std::filesystem::path FreshDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "busgame-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

FileResult RunFile(const std::string& file, const ScenarioOptions& options) {
  FileResult result;
  result.file = file;
  Script script = LoadScript(file);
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
  config.game.dataDir = ownDir ? FreshDataDir() : options.dataDir;
  if (config.game.dataDir.empty()) {
    result.failures.push_back(file + ": cannot create a data directory");
    return result;
  }
  RegisterAllTypes();

  size_t next = 0;
  bool startFirst = false;
  bool running = false;
  for (;;) {
    int fds[2];
    if (pipe(fds) != 0) {
      result.failures.push_back(file + ": cannot create a pipe");
      break;
    }
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) {
      result.failures.push_back(file + ": cannot start a game process");
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      RunChild(script, config, next, startFirst, fds[1], options.verbose);
    }
    close(fds[1]);
    std::string received;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    long stopAt = -1;
    int stopKind = 0;
    std::istringstream lines(received);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      if (line[0] == 'P') ++result.passed;
      else if (line[0] == 'F') result.failures.push_back(line.substr(1));
      else if (line[0] == 'S') std::sscanf(line.c_str() + 1, "%ld %d", &stopAt, &stopKind);
    }
    if (stopAt < 0) {
      int at = next < script.commands.size() ? script.commands[next].line : 0;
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

std::string XmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void WriteJUnit(const std::string& path, const std::vector<FileResult>& results) {
  std::ofstream out(path);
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
}

}  // namespace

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
  if (!options.junitFile.empty()) WriteJUnit(options.junitFile, results);
  std::printf("%ld passed, %ld failed\n", passed, failed);
  std::fflush(stdout);
  return failed == 0 ? 0 : 1;
}

}  // namespace app
