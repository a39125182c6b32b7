#!/usr/bin/env bash
# Builds the benchmarks and prints the table of figures beside their goals and baselines
# (bench/figures.txt): the benchmarks in passes, and the first launch to the menu as a whole
# process on a fresh data folder under build/, which should be on a disk, not in memory.
#   scripts/run-bench.sh [--passes N] [--launch-pairs N] [--show-runs] [-- BENCHMARK ARGS...]
# BENCHMARK ARGS go to the benchmark binary, e.g. -- --benchmark_filter=Pref.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --bench
scripts/build.sh release >/dev/null
data="build/release/bench-data"
mkdir -p "$data"
if [ "$(findmnt -n -o FSTYPE --target "$data")" = "tmpfs" ]; then
  echo "warning: $data is in memory (tmpfs): the launch figures will not show the disk's cost" >&2
fi
python3 bench/table.py --bench build/release/bench/busgame_bench --game build/release/busgame \
  --scenario bench/first_launch_to_menu.scenario --rows bench/figures.txt --data-root "$data" "$@"
