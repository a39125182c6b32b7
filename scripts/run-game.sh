#!/usr/bin/env bash
# Sets up, builds and runs the game. Without arguments it opens the game's window when there is
# a display, and otherwise plays the built-in session from a first launch headless, printing
# the game's log. Other arguments go to busgame (try --help), as given: relative paths are the
# caller's, not the checkout's.
#   scripts/run-game.sh [-j N | --jobs N] [--] [BUSGAME ARGUMENTS...]
# -j N (or BUSGAME_JOBS=N) limits the build to N jobs; the default is one a core.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${BUSGAME_JOBS:-}"
while [ $# -gt 0 ]; do
  case "$1" in
    -j|--jobs)
      [ $# -ge 2 ] || { echo "run-game: $1 needs a number of jobs" >&2; exit 2; }
      jobs="$2"; shift 2 ;;
    -j[0-9]*) jobs="${1#-j}"; shift ;;
    --jobs=*) jobs="${1#--jobs=}"; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ -n "$jobs" ] && ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "run-game: the number of jobs must be a whole number from 1, not \"$jobs\"" >&2
  exit 2
fi

"$root/scripts/install-deps.sh"
# The build's progress and errors go to stderr, so that the game's own output stays alone on
# stdout.
echo "run-game: building the release preset${jobs:+ with $jobs jobs} (the first build takes a few minutes)" >&2
if ! BUSGAME_JOBS="$jobs" "$root/scripts/build.sh" release >&2; then
  echo "run-game: the build failed (its errors are above)" >&2
  exit 1
fi
game="$root/build/release/busgame"
if [ $# -gt 0 ]; then
  exec "$game" "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" play
fi
echo "run-game: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing the built-in session headless"
exec "$game"
