#!/usr/bin/env bash
# Runs a command under a virtual X display of its own (1280x720, 24-bit). The X server chooses a
# free display number itself and says which once it accepts connections (-displayfd), so window
# tests run side by side, or beside other virtual displays on the machine, never pick the same
# number and never end up on a server that another test starts and stops. It never resets: an X
# server resets when its last client leaves (a test's window closed), and a window opened during
# the reset cannot connect, which a test that opens one window after another met now and then
# under load. Clients need the server's cookie, as with xvfb-run.
#   with_display.sh COMMAND [ARG...]
set -euo pipefail
for tool in Xvfb xauth mcookie; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh installs it)"; exit 1; }
done
dir="$(mktemp -d "${TMPDIR:-/tmp}/with_display.XXXXXX")"
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
cookie="$(mcookie)"
touch "$dir/server" "$dir/client"
# The server reads its cookie at start, before its display number is known; any entry does.
xauth -q -f "$dir/server" add :0 . "$cookie"
mkfifo "$dir/ready"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset -auth "$dir/server" 3>"$dir/ready" 2>"$dir/log" &
xvfb=$!
number=""
if ! read -r -t 60 number <"$dir/ready" || [ -z "$number" ]; then
  echo "Xvfb did not start:"
  cat "$dir/log"
  exit 1
fi
export XAUTHORITY="$dir/client"
xauth -q -f "$XAUTHORITY" add ":$number" . "$cookie"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
set +e
"$@"
status=$?
set -e
exit "$status"
