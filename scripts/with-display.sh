#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb, 1920x1080x24) managed by openbox, so that
# window-manager behaviour (frames, activation, focus, taskbar hints) is real in tests.
# Usage: with-display.sh COMMAND [ARGS...]
set -euo pipefail

# Xvfb picks a free display number itself (-displayfd) and reports it once it accepts clients,
# so parallel runs never race for the same number.
work=$(mktemp -d /tmp/with-display.XXXXXX)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -ac 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
wm=
cleanup() {
  [[ -n $wm ]] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 300); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "with-display: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
# openbox announces itself through _NET_SUPPORTING_WM_CHECK once it manages the screen.
# Tests of frames, activation and the taskbar are meaningless without it, so give up if it
# does not come up.
wm_ready=
for _ in $(seq 300); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then wm_ready=1; break; fi
  sleep 0.1
done
[[ -n $wm_ready ]] || { echo "with-display: openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }

# Qt WebEngine's sandbox cannot run as root; only then the scripts (never the program) turn it off.
if [[ $(id -u) == 0 ]]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
fi
"$@"
