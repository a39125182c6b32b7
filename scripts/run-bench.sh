#!/usr/bin/env bash
# Builds and runs the benchmarks, then measures a headless run's peak memory and boot time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release >/dev/null
build/release/bench/busgame_bench "$@"
echo
echo "peak memory of the built-in session (KiB):"
/usr/bin/env bash -c 'command -v /usr/bin/time >/dev/null' && /usr/bin/time -f "%M" build/release/busgame >/dev/null || \
  echo "(install the time package to measure it)"
