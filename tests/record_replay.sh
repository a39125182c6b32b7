#!/usr/bin/env bash
# Records a session and replays the recording headless, which must end in the same state (the
# recording's last line, `expect state HASH`, checks it). With "window" the session is the
# scenario played in the game's window under a virtual display.
#   record_replay.sh GAME ASSETS SCENARIO OUTPUT_DIR [window]
set -euo pipefail
game="$1" assets="$2" scenario="$3" out="$4" mode="${5:-headless}"
rm -rf "$out"
mkdir -p "$out"
if [ "$mode" = window ]; then
  "$(dirname "$0")/virtual_display.sh" "$game" --assets "$assets" play --window --script "$scenario" --record "$out/session.scenario"
else
  "$game" --assets "$assets" run --record "$out/session.scenario" "$scenario"
fi
grep -q '^expect state ' "$out/session.scenario"
"$game" --assets "$assets" run "$out/session.scenario"
