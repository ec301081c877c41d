#!/usr/bin/env bash
# Runs one test process on an X server of its own. GUI tests run side by side, and an X display
# is shared state: keyboard focus (JUCE dismisses a call-out box once its process loses focus),
# the pointer that the host-level tests move through XTest, and the windows under it.
# Xvfb picks a free display number itself and reports it once it accepts connections.
set -uo pipefail

workdir=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

mkfifo "$workdir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$workdir/display" 2>"$workdir/xvfb.log" &
xvfb=$!

if ! read -r -t 30 number <"$workdir/display"; then
  echo "Xvfb did not start:" >&2
  cat "$workdir/xvfb.log" >&2
  exit 1
fi

DISPLAY=":$number" "$@"
