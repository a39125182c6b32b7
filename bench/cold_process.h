#pragma once
// Cold figures: a piece of work timed once in a fresh process of this benchmark binary, started
// anew for every iteration, so no parsed document, touched page, resolved symbol or warmed
// allocator of an earlier iteration is reused. The fresh process times the work itself (not its
// own start) and reports it; the whole process, start to exit, is a counter beside it.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace bench {

// The clock of the fresh process: the work sets up what it needs, starts it, does what is timed,
// stops it, and may then tear down untimed.
class ColdClock {
 public:
  void Start();
  void Stop();
  // Seconds between Start and Stop; negative unless both were called, in that order.
  double seconds() const;

 private:
  double started_ = -1, stopped_ = -1;
};

// The work, run in the fresh process with the arguments the benchmark gave.
using ColdWork = std::function<void(const std::vector<std::string>& args, ColdClock& clock)>;

// Registers work under a name, for the fresh processes to find; call before main runs (from a
// static initialiser), as benchmarks are registered.
bool RegisterColdWork(const std::string& name, ColdWork work);

// One iteration per fresh process: times `name` there. The benchmark must use manual time.
void RunCold(benchmark::State& state, const std::string& name, const std::vector<std::string>& args = {});

// The fresh process's side: when argv asks for cold work, runs it, prints its seconds and
// returns true (the caller then exits).
bool RunColdChild(int argc, char** argv, int& exitCode);

}  // namespace bench
