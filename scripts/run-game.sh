#!/usr/bin/env bash
# Sets up and runs the game headless: without arguments it plays the built-in session from a
# first launch and prints the game's log. Arguments go to busgame (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release >/dev/null
exec build/release/busgame "$@"
