#!/usr/bin/env bash
# Plays a scenario in the game's window under a virtual X display with Mesa's software OpenGL,
# then checks the screenshots it took.
#   run_screenshots.sh GAME ASSETS CHECKER SCENARIO CHECKS OUTPUT_DIR
set -euo pipefail
game="$1" assets="$2" checker="$3" scenario="$4" checks="$5" out="$6"
rm -rf "$out"
mkdir -p "$out"
"$(dirname "$0")/../virtual_display.sh" "$game" --assets "$assets" play --window --script "$scenario" --screenshot-dir "$out"
"$checker" "$checks" "$out"
