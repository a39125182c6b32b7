#!/usr/bin/env bash
# Sets up and runs every test: unit tests and scenario files, on the release build (or the
# preset given: debug, asan, tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
scripts/install-deps.sh
scripts/build.sh "$preset"
ctest --preset "$preset"
