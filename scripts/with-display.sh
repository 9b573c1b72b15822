#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb, 1920x1080x24) managed by openbox, so that
# window-manager behaviour (frames, activation, focus, taskbar hints) is real in tests.
# Usage: with-display.sh COMMAND [ARGS...]
set -euo pipefail

display=
for n in $(seq 90 140); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=:$n; break; fi
done
[[ -n $display ]] || { echo "with-display: no free X display number" >&2; exit 1; }

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -ac >/tmp/xvfb${display#:}.log 2>&1 &
xvfb=$!
wm=
cleanup() {
  [[ -n $wm ]] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "with-display: Xvfb did not start" >&2; exit 1; }

openbox --sm-disable >/tmp/openbox${display#:}.log 2>&1 &
wm=$!
# openbox announces itself through _NET_SUPPORTING_WM_CHECK once it manages the screen.
# Tests of frames, activation and the taskbar are meaningless without it, so give up if it
# does not come up.
wm_ready=
for _ in $(seq 300); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then wm_ready=1; break; fi
  sleep 0.1
done
[[ -n $wm_ready ]] || { echo "with-display: openbox did not start" >&2; cat /tmp/openbox${display#:}.log >&2; exit 1; }

# Qt WebEngine's sandbox cannot run as root; only then the scripts (never the program) turn it off.
if [[ $(id -u) == 0 ]]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
fi
"$@"
