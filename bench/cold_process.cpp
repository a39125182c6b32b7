/*
 * Measures work in newly spawned copies of this same executable. The parent starts itself again
 * with a flag, a work name and arguments, then reads two numbers back through a pipe: the seconds
 * timed inside the child and its peak memory. The child looks the name up in a registry filled
 * before main, so both sides find the same work without passing code between them. Its entry point
 * must run before the benchmark library parses the command line.
 */
#include "cold_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

extern char** environ;

namespace bench {

namespace {

constexpr const char* kFlag = "--cold-work";
constexpr int kResultFd = 3;  // where the fresh process writes its seconds

// A function-local static is built on first use, so static initialisers in other source files can
// register work whatever order they run in.
std::map<std::string, ColdWork>& Registry() {
  static std::map<std::string, ColdWork> works;
  return works;
}

std::string SelfPath() {
  char path[4096];
  // readlink adds no terminator, so one byte is kept back for it.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = '\0';
  return path;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// This process's peak resident memory so far, in KiB; 0 when the system does not tell.
long PeakResidentKiB() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  std::fclose(status);
  return kib;
}

}  // namespace

void ColdClock::Start() { started_ = Now(); }
// A stop without a start stores -1, which seconds() then reports as negative.
void ColdClock::Stop() { stopped_ = started_ >= 0 ? Now() : -1; }
double ColdClock::seconds() const { return started_ >= 0 && stopped_ >= started_ ? stopped_ - started_ : -1; }

bool RegisterColdWork(const std::string& name, ColdWork work) {
  Registry()[name] = std::move(work);
  return true;
}

void RunCold(benchmark::State& state, const std::string& name, const std::vector<std::string>& args) {
  static const std::string self = SelfPath();
  std::vector<std::string> words{self, kFlag, name};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into the strings of words, which must not change or go away while argv is
  // in use.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  double processSeconds = 0, processCpu = 0, peakKiB = 0;
  for (auto _ : state) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      state.SkipWithError("cannot create a pipe");
      break;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate at descriptor 3 survives the exec, while the pipe's original ends close there
    // through O_CLOEXEC.
    posix_spawn_file_actions_adddup2(&actions, fds[1], kResultFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read loop below would never see end of file.
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n;
    while (rc == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (rc == 0) wait4(pid, &status, 0, &usage);
    processSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    auto seconds_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    processCpu += seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    double seconds = 0, hwmKiB = 0;
    // An iteration counts only if the child started, exited with 0 and reported both numbers.
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(out.c_str(), "%lf %lf", &seconds, &hwmKiB) != 2) {
      state.SkipWithError(("the fresh process for " + name + " failed").c_str());
      break;
    }
    peakKiB = std::max(peakKiB, hwmKiB);
    state.SetIterationTime(seconds);
  }
  // The whole fresh process, start to exit: wall and CPU a run, and the largest peak resident
  // memory of its runs (as the process saw it: the rusage of a spawned child also counts the
  // memory of the process that spawned it).
  state.counters["process_ms"] = benchmark::Counter(processSeconds * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["process_cpu_ms"] = benchmark::Counter(processCpu * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["peak_MiB"] = peakKiB / 1024;
}

bool RunColdChild(int argc, char** argv, int& exitCode) {
  if (argc < 3 || std::strcmp(argv[1], kFlag) != 0) return false;
  // Failure is preset, so the early returns below need only print their reason.
  exitCode = 1;
  auto it = Registry().find(argv[2]);
  if (it == Registry().end()) {
    std::fprintf(stderr, "no cold work named %s\n", argv[2]);
    return true;
  }
  std::vector<std::string> args(argv + 3, argv + argc);
  ColdClock clock;
  it->second(args, clock);
  double seconds = clock.seconds();
  if (seconds < 0) {
    std::fprintf(stderr, "cold work %s did not start and stop its clock\n", argv[2]);
    return true;
  }
  char line[64];
  // For example, 0.0015 s and 20480 KiB give "0.001500000 20480", which the parent's sscanf splits
  // at the space.
  int len = std::snprintf(line, sizeof line, "%.9f %ld\n", seconds, PeakResidentKiB());
  exitCode = write(kResultFd, line, static_cast<size_t>(len)) == len ? 0 : 1;
  return true;
}

}  // namespace bench
