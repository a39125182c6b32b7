#!/bin/sh
# cli_outside_faults.sh BUSGAME ASSETS SCENARIO DATA: what the machine around the game refuses (a
# temporary folder that is not there, a report or an output that cannot be written, a display out
# of reach) is one clear line and, where the run's result depends on it, a failed run; never an
# abort. Each case: the exit code, a text the output must hold, and the command. Last, a game
# stopped from outside still closes its store.
set -u
game=$1 assets=$2 scenario=$3 data=$4
failed=0
check() {
  code=$1 text=$2
  shift 2
  out=$("$@" 2>&1)
  got=$?
  if [ "$got" != "$code" ] || ! printf '%s\n' "$out" | grep -qF -- "$text"; then
    echo "$*: expected exit $code and \"$text\", got exit $got:"
    printf '%s\n' "$out"
    failed=1
  fi
}
missing='the temporary folder "/nonexistent-busgame-tmp" (TMPDIR) cannot be used'
check 1 "$missing" env TMPDIR=/nonexistent-busgame-tmp "$game" --assets "$assets" run "$scenario"
check 1 "$missing" env TMPDIR=/nonexistent-busgame-tmp "$game" --assets "$assets"
check 1 "the game cannot start: $missing" env TMPDIR=/nonexistent-busgame-tmp "$game" --assets "$assets" explore --seed 1 --seconds 1
check 1 'cannot write the JUnit report "/dev/full": No space left on device' "$game" --assets "$assets" run --junit /dev/full "$scenario"
check 1 'cannot write the JUnit report "/nonexistent-busgame-tmp/report.xml": No such file or directory' \
  "$game" --assets "$assets" run --junit /nonexistent-busgame-tmp/report.xml "$scenario"
check 1 'cannot write the results to standard output: No space left on device' \
  sh -c '"$0" --assets "$1" run "$2" >/dev/full' "$game" "$assets" "$scenario"
# A display out of reach: said in one line, and the game plays headless. (The system's display
# libraries that SDL loads keep allocations of their own, which a leak check cannot tell apart.)
nodisplay="env -u WAYLAND_DISPLAY DISPLAY=:1999 ASAN_OPTIONS=detect_leaks=0"
check 0 'running headless' $nodisplay "$game" --assets "$assets" play --seconds 1 --data "$data"
out=$($nodisplay "$game" --assets "$assets" play --seconds 1 --data "$data" 2>&1)
if ! printf '%s\n' "$out" | grep -qE 'no display can be reached|cannot start SDL video'; then
  echo "play with DISPLAY=:1999: the output does not say that no display can be reached:"
  printf '%s\n' "$out"
  failed=1
fi
# Stopped from outside (Ctrl-C, a session ending), the game closes as a quit app does: its store
# is folded into prefs.db, which then holds everything by itself.
stopped="$data/stopped"
rm -rf "$stopped"
"$game" --assets "$assets" play --headless --seconds 1000000 --data "$stopped" >/dev/null 2>&1 &
pid=$!
i=0
while [ ! -e "$stopped/prefs.db-wal" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
kill -TERM $pid
wait $pid
code=$?
if [ "$code" != 0 ] || [ -e "$stopped/prefs.db-wal" ] || [ ! -s "$stopped/prefs.db" ]; then
  echo "play stopped with SIGTERM: exit $code, and the store's log was not folded into prefs.db:"
  ls -la "$stopped"
  failed=1
fi
exit $failed
