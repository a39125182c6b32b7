#include <benchmark/benchmark.h>

#include "cold_process.h"

int main(int argc, char** argv) {
  // A fresh process started for a cold figure runs its one piece of work and ends.
  if (int code = 0; bench::RunColdChild(argc, argv, code)) return code;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
