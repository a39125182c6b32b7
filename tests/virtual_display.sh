#!/usr/bin/env bash
# Runs a command under a virtual X display of its own (1280x720, 24-bit colour) with Mesa's
# software OpenGL, and stops the display when the command ends; exits with the command's status.
# The server picks a free display number itself and tells it back once it takes connections
# (-displayfd), so tests that start at the same moment never race for a number, share a server
# or connect before it is up. It never resets: a server resets when its last client leaves (a
# test's window closed), and a window opened during the reset cannot connect, which a test that
# opens one window after another meets now and then under load.
#   virtual_display.sh COMMAND [ARG...]
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: virtual_display.sh COMMAND [ARG...]" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null; then
  echo "virtual_display.sh: Xvfb is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
log=$(mktemp "${TMPDIR:-/tmp}/virtual-display.XXXXXX")
server=""
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -f "$log"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

exec {from_server}< <(exec Xvfb -displayfd 1 -screen 0 1280x720x24 -nolisten tcp -noreset 2>"$log")
server=$!
display=""
if ! read -r -t 60 display <&"$from_server" || ! [[ "$display" =~ ^[0-9]+$ ]]; then
  echo "virtual_display.sh: Xvfb did not start within 60 s; it said:" >&2
  cat "$log" >&2
  exit 1
fi
exec {from_server}<&-

export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"
