#!/usr/bin/env bash
# Plays a scenario in the game's window under a virtual X display with Mesa's software OpenGL,
# then checks the screenshots it took.
#   run_screenshots.sh GAME ASSETS CHECKER SCENARIO CHECKS OUTPUT_DIR
set -euo pipefail
game="$1" assets="$2" checker="$3" scenario="$4" checks="$5" out="$6"
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed (scripts/install-deps.sh installs it)"
  exit 1
fi
rm -rf "$out"
mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --assets "$assets" play --window --script "$scenario" --screenshot-dir "$out"
"$checker" "$checks" "$out"
