#!/usr/bin/env bash
# Configures and builds one preset (release unless told otherwise), with BUSGAME_JOBS jobs (one a
# core unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${BUSGAME_JOBS:-$(nproc)}"
