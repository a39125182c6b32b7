#!/usr/bin/env bash
# Sets up, builds and runs the game. Without arguments it opens the game's window when there is
# a display, and otherwise plays the built-in session from a first launch headless, printing
# the game's log. Arguments go to busgame (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release >/dev/null
if [ $# -gt 0 ]; then
  exec build/release/busgame "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/busgame play
fi
echo "run-game: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing the built-in session headless"
exec build/release/busgame
