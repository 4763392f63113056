#!/usr/bin/env bash
# Runs a command on a fresh X server (Xvfb, on a display number it chooses itself) with a real window manager
# (openbox), then stops both. For the tests of what only a window manager shows: frames, placement, drags.
set -u
for tool in Xvfb openbox xprop xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (make deps installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'kill $wm $server 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
wm=
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
HOME="$work" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager is ready once it has named itself on the root window.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
QT_QPA_PLATFORM=xcb "$@"
