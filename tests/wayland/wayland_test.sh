#!/usr/bin/env bash
# The desktop program under a real Wayland compositor (weston) that also offers X11 through
# XWayland, as on a Wayland desktop:
#   1. both WAYLAND_DISPLAY and DISPLAY set: it runs on X11, its window is on the XWayland
#      server; the guide window opens from a real click on the guide button, shows its web
#      view, and closes with a real Esc; Esc then ends the program with status 0;
#   2. no DISPLAY: it starts on Wayland and its window reaches the compositor; the guide window
#      opens, starts its web view, closes with Esc, and Esc ends the program with status 0, all
#      by real input through weston's seat;
#   3. both set, with QT_QPA_PLATFORM=wayland: the user's choice holds.
# Weston runs on its X11 back end in a private Xvfb: the headless back end of Debian 12's
# weston has no seat, and XWayland without a seat takes no keyboard and crashes on pointer
# input. Every socket is private: weston's under this test's own XDG_RUNTIME_DIR, the X
# servers on display numbers they pick as free. The maker's page comes from the tests' page
# proxy, in one colour, which the web frame must show on weston's screen in both runs.
#
# usage: wayland_test.sh PROGRAM PAGE_PROXY
set -euo pipefail
program=$1 page_proxy=$2

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in Xvfb weston weston-debug weston-screenshooter Xwayland xdotool xwininfo python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done

work=$(mktemp -d /tmp/tovaline-wayland.XXXXXX)
pids=()      # the servers, stopped at the end
program_pid= # the program while it runs
cleanup() {
  local pid
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Output of whatever failed, for the test log.
show_logs() {
  local log
  for log in "$work"/*.log; do echo "--- $(basename "$log")"; tail -n 40 "$log"; done >&2
}

# Waits up to SECONDS until the command succeeds.
within() {
  local end=$((SECONDS + $1))
  shift
  while ((SECONDS < end)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
wait_for() { within 30 "$@"; }

# --- The compositor ------------------------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/host-display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for test -s "$work/host-display" || { show_logs; fail "Xvfb did not start"; }
host_display=:$(head -n 1 "$work/host-display")

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=tovaline-test
# The protocol log shows what a Wayland client did (a window reaching the compositor, the
# keyboard focus); --debug lets weston-debug read the scene graph (where the windows are).
DISPLAY=$host_display weston --backend=x11-backend.so --use-pixman --width=1280 --height=800 \
  --xwayland --socket="$socket" --no-config --debug --log="$work/weston.log" -l log,proto \
  >"$work/weston-output.log" 2>&1 &
pids+=($!)
# Weston takes a free X display number for XWayland, starts listening there at once and
# says which one in its log (XWayland itself starts on the first X client).
xwayland_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\)$/\1/p' "$work/weston.log"; }
wait_for grep -q 'xserver listening on display' "$work/weston.log" 2>/dev/null ||
  { show_logs; fail "weston did not start XWayland"; }
xdisplay=$(xwayland_display)
[[ -S $XDG_RUNTIME_DIR/$socket ]] || { show_logs; fail "weston has no socket $socket"; }
echo "weston: WAYLAND_DISPLAY=$socket, XWayland on DISPLAY=$xdisplay"

# The maker's page, served by the page proxy: one colour all over, so any pixel of the crop
# shows whether the page is on screen.
page_colour='#2a6fb0'
mkdir -p "$work/proxy/pages"
printf '<!doctype html><html><body style="margin:0;background:%s"></body></html>' "$page_colour" \
  >"$work/proxy/pages/service_imei"
python3 "$page_proxy" "$work/proxy" >"$work/proxy.log" 2>&1 &
pids+=($!)
wait_for test -s "$work/proxy/port" || { show_logs; fail "the page proxy did not start"; }

# Qt WebEngine's sandbox cannot run as root; only then the test (never the program) turns it off.
if [[ $(id -u) == 0 ]]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
fi
QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --proxy-server=127.0.0.1:$(head -n 1 "$work/proxy/port")"
export QTWEBENGINE_CHROMIUM_FLAGS="$QTWEBENGINE_CHROMIUM_FLAGS --ignore-certificate-errors"
# A Wayland desktop session as a display manager starts it; no platform named.
unset QT_QPA_PLATFORM
export XDG_SESSION_TYPE=wayland
export WAYLAND_DISPLAY=$socket

maps_of() { cat "/proc/$1/maps" 2>/dev/null; }
alive() { kill -0 "$1" 2>/dev/null; }

# Prints the visible X windows of a process whose title matches the pattern.
windows_of() {
  local pid=$1 pattern=$2 id
  for id in $(DISPLAY=$xdisplay xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [[ $(DISPLAY=$xdisplay xdotool getwindowname "$id" 2>/dev/null) =~ $pattern ]] && echo "$id"
  done
  return 0
}
window_of() { # waits for one; prints its id
  local id
  for _ in $(seq 300); do
    id=$(windows_of "$1" "$2" | head -n 1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    alive "$1" || return 1
    sleep 0.1
  done
  return 1
}
viewable() { [[ $(DISPLAY=$xdisplay xwininfo -id "$1" 2>/dev/null) == *'Map State: IsViewable'* ]]; }
gone() { ! viewable "$1"; }
press_escape_in() {
  DISPLAY=$xdisplay xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
    DISPLAY=$xdisplay xdotool windowfocus --sync "$1"
  DISPLAY=$xdisplay xdotool key --clearmodifiers Escape
}
# The child processes of a process, read from /proc (procps is not everywhere).
children_of() {
  local stat line fields
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    read -r -a fields <<<"${line##*) }" # state, parent, ...
    if [[ ${fields[1]} == "$1" ]]; then
      stat=${stat#/proc/}
      echo "${stat%/stat}"
    fi
  done
}
# Descendant processes of a process, with their command lines.
descendants() {
  local child
  for child in $(children_of "$1"); do
    echo "$child $(tr '\0' ' ' <"/proc/$child/cmdline" 2>/dev/null)"
    descendants "$child"
  done
}
# The web view's own window, inside the guide window, once shown at its size (709 x 344).
web_view_window_shown() {
  local tree id
  tree=$(DISPLAY=$xdisplay xwininfo -id "$1" -tree 2>/dev/null) || return 1
  for id in $(sed -n 's/^ *\(0x[0-9a-f]*\) .* 709x344+.*/\1/p' <<<"$tree"); do
    viewable "$id" && return 0
  done
  return 1
}
# The colour weston shows at a point of its screen, from a screenshot (weston --debug lets its
# screenshooter in); a PNG read with python3's zlib alone.
colour_at() {
  rm -rf "$work/shot"
  mkdir "$work/shot"
  (cd "$work/shot" && weston-screenshooter >/dev/null 2>&1) || return 1
  python3 - "$work"/shot/*.png "$1" "$2" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
x, y = int(sys.argv[2]), int(sys.argv[3])
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    pos += 12 + length
    if kind == b"IHDR":
        width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
        assert depth == 8 and interlace == 0 and colour_type in (2, 6)
    elif kind == b"IDAT":
        idat += body
raw = zlib.decompress(idat)
bpp = 3 if colour_type == 2 else 4
stride = width * bpp
previous = bytearray(stride)
for row in range(y + 1):
    start = row * (stride + 1)
    kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b = previous[i]
        c = previous[i - bpp] if i >= bpp else 0
        if kind == 1:
            line[i] = (line[i] + a) & 255
        elif kind == 2:
            line[i] = (line[i] + b) & 255
        elif kind == 3:
            line[i] = (line[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    previous = line
print("#%02x%02x%02x" % tuple(previous[x * bpp:x * bpp + 3]))
PY
}
# The middle of the web frame (client 3, 48, 709 x 344) of a guide window whose client area
# starts at X Y shows the page.
frame_colour() { colour_at $(($1 + 3 + 354)) $(($2 + 48 + 172)); }
page_on_screen() { [[ $(frame_colour "$1" "$2") == "$page_colour" ]]; }
# The guide window is shown by a process of its own, a child of the program ($pid).
guide_process() { pgrep -P "$pid" -f 'tovaline-guide' | head -n 1; }
# Qt WebEngine's helper processes are the guide process's children; a page's renderer is forked
# by one of them (its command line is the helper's).
renderer_running() {
  local guide helper
  guide=$(guide_process)
  [[ -n $guide ]] || return 1
  for helper in $(children_of "$guide"); do
    [[ -n $(children_of "$helper") ]] && return 0
  done
  return 1
}

# After Esc in its window: the program ends, with status 0. $1 names the run.
ends_cleanly() {
  local status=0
  wait_for eval '! alive "$pid"' || fail "$1: the program still runs after Esc in its window"
  wait "$pid" || status=$?
  program_pid=
  ((status == 0)) || { show_logs; fail "$1: the program ended with status $status"; }
}

# --- 1. Both displays: X11 through XWayland ---------------------------------------------------------
started=$(date +%s%N)
DISPLAY=$xdisplay "$program" >"$work/program-x11.log" 2>&1 &
pid=$! program_pid=$!
query=$(window_of "$pid" '^Tovaline4\.0$') || { show_logs; fail "no query window on XWayland ($xdisplay)"; }
maps=$(maps_of "$pid")
grep -q 'libqxcb' <<<"$maps" || fail "Qt's X11 platform is not loaded"
if grep -q 'libqwayland' <<<"$maps"; then fail "Qt's Wayland platform is loaded, though X11 is there"; fi
echo "query window $query on $xdisplay, X11 platform"

# The guide button is the leftmost control of the search row (client 4, 4, 25 x 30).
DISPLAY=$xdisplay xdotool mousemove --window "$query" 16 19 click 1
wait_for eval '[[ -n $(guide_process) ]]' || { show_logs; fail "the guide's process did not start"; }
guide=$(window_of "$(guide_process)" '非官方数据') || { show_logs; fail "the guide window did not open"; }
echo "guide window $guide"
# The web view panel's toggle is at the guide window's top right (client 600, 8, 112 x 30).
DISPLAY=$xdisplay xdotool mousemove --window "$guide" 656 23 click 1
wait_for web_view_window_shown "$guide" || { show_logs; fail "the web view's window is not shown"; }
wait_for renderer_running || { descendants "$pid"; fail "Qt WebEngine runs no renderer"; }
alive "$pid" || { show_logs; fail "the program ended with the web view"; }
origin=$(DISPLAY=$xdisplay xwininfo -id "$guide" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' ')
wait_for page_on_screen $origin || fail "the page is not on screen: $(frame_colour $origin) in the frame"
echo "web view shows the page"

press_escape_in "$guide"
wait_for gone "$guide" || fail "Esc did not close the guide window"
viewable "$query" || fail "the query window went with the guide window"
press_escape_in "$query"
ends_cleanly "X11"
echo "X11 run: $((($(date +%s%N) - started) / 1000000)) ms"

# --- 2. and 3. Wayland ---------------------------------------------------------------------------
# Only the protocol log lines written since the run started count.
run_log() { tail -n "+$log_from" "$work/weston.log"; }
# The Wayland client that titled a toplevel "Tovaline4.0" in this run.
program_client() {
  grep -F 'set_title("Tovaline4.0")' <<<"$(run_log)" | sed -n 's/.* client \(0x[0-9a-f]*\) .*/\1/p' | tail -n 1
}
# A Wayland client's window reaches the compositor once it has answered the compositor's first
# configure and attached a picture to the surface.
surfaced_on_wayland() {
  local client log
  client=$(program_client)
  [[ -n $client ]] || return 1
  log=$(grep -F "client $client " <<<"$(run_log)" |
    sed -n '/set_title("Tovaline4.0")/,$p' | sed -n '/ack_configure(/,$p')
  [[ $log == *'attach(wl_buffer@'* ]]
}
# Where weston shows the program's window whose title contains the text: "SURFACE X Y", the
# surface's id and the top-left corner of its client area (the part the window draws opaque,
# inside the frame Qt draws), from weston's scene graph.
view_of() {
  weston-debug scene-graph 2>/dev/null | awk -v title="$1" '
    index($0, "top-level window") && index($0, title) &&
    (index($0, " of tovaline,") || index($0, " of tovaline-guide,")) {
      found = 1; id = $0; sub(/.*surface ID /, "", id); sub(/,.*/, "", id); next }
    found && /opaque:/ { gsub(/[^0-9]/, " "); print id, $1, $2; exit }'
}
shown_on_wayland() { [[ -n $(view_of "$1") ]]; }
# The Wayland client that titled a toplevel with the guide window's title: the guide's process.
guide_client() {
  grep -F 'set_title("小米设备型号查看方法' <<<"$(run_log)" | sed -n 's/.* client \(0x[0-9a-f]*\) .*/\1/p' | tail -n 1
}
# Whether the surface with that id of the client (the program's unless given) has the keyboard:
# the last keyboard focus event the client got entered it.
has_keyboard() {
  local client=${2:-$(program_client)} last
  last=$(grep -E "client $client ev wl_keyboard@[0-9]+\.(enter|leave)\(" <<<"$(run_log)" | tail -n 1)
  [[ $last == *".enter("*"wl_surface@$1,"* ]]
}
keyboard_log() {
  { weston-debug scene-graph; grep -E "client $(guide_client) ev wl_keyboard@[0-9]+\.(enter|leave)\(" <<<"$(run_log)"; } >&2
}
# Real input through weston's seat: pointer and keyboard of the X server weston runs on. Weston
# moves its pointer by the host pointer's motion, so it is pushed into the top-left corner first;
# from there the host's coordinates are weston's.
host_input() { DISPLAY=$host_display xdotool "$@"; }
click_at() { host_input mousemove 1279 799 mousemove 0 0 mousemove "$1" "$2" click 1; }

start_on_wayland() {
  what=$1
  shift
  log_from=$(($(wc -l <"$work/weston.log") + 1))
  started=$(date +%s%N)
  "$@" "$program" >"$work/program-wayland.log" 2>&1 &
  pid=$! program_pid=$!
  wait_for surfaced_on_wayland || { show_logs; fail "$what: the window did not reach the compositor"; }
  alive "$pid" || { show_logs; fail "$what: the program ended"; }
  maps=$(maps_of "$pid")
  grep -q 'libqwayland' <<<"$maps" || fail "$what: Qt's Wayland platform is not loaded"
  if grep -q 'libqxcb' <<<"$maps"; then fail "$what: Qt's X11 platform is loaded"; fi
  [[ -z $(windows_of "$pid" .) ]] || fail "$what: a window of the program is on the X server"
  echo "$what: on Wayland, window surfaced after $((($(date +%s%N) - started) / 1000000)) ms"
}

# 2. No DISPLAY: on Wayland; the guide window with its web view, by real clicks and keys.
start_on_wayland "no DISPLAY" env -u DISPLAY
wait_for shown_on_wayland "'Tovaline4.0'" || fail "weston does not show the query window"
read -r query qx qy <<<"$(view_of "'Tovaline4.0'")"
click_at $((qx + 16)) $((qy + 19))
wait_for shown_on_wayland 非官方数据 || { show_logs; fail "Wayland: the guide window did not open"; }
wait_for renderer_running || { descendants "$pid"; fail "Wayland: Qt WebEngine runs no renderer"; }
# The web view comes once the window is on screen, and there Qt builds the window again to
# compose it with OpenGL. A click on the toggle of a window that has just gone, or is just being
# built again, does nothing; as a person would, the test clicks again when nothing happened.
page_now_on_screen() {
  local x y
  read -r _ x y <<<"$(view_of 非官方数据)"
  [[ -n $y ]] && page_on_screen "$x" "$y"
}
for _ in 1 2 3; do
  wait_for shown_on_wayland 非官方数据 || { show_logs; fail "Wayland: the guide window went"; }
  read -r guide gx gy <<<"$(view_of 非官方数据)"
  click_at $((gx + 656)) $((gy + 23))
  within 10 page_now_on_screen && break
  echo "Wayland: nothing after the click ($(frame_colour "$gx" "$gy") in the frame); again"
done
page_now_on_screen || fail "Wayland: the page is not on screen: $(frame_colour "$gx" "$gy") in the frame"
read -r guide gx gy <<<"$(view_of 非官方数据)"
echo "Wayland: web view shows the page"
wait_for has_keyboard "$guide" "$(guide_client)" || { keyboard_log; fail "Wayland: the guide window does not get the keyboard"; }
host_input key Escape
wait_for eval '! shown_on_wayland 非官方数据' || fail "Wayland: Esc did not close the guide window"
alive "$pid" || { show_logs; fail "Wayland: the program ended with the guide window"; }
click_at $((qx + 60)) $((qy + 15)) # the search box
wait_for has_keyboard "$query" || { keyboard_log; fail "Wayland: the query window does not get the keyboard"; }
host_input key Escape
ends_cleanly "Wayland"
echo "Wayland run: $((($(date +%s%N) - started) / 1000000)) ms"

# 3. Both displays, and the user names Wayland.
start_on_wayland "QT_QPA_PLATFORM=wayland" env DISPLAY="$xdisplay" QT_QPA_PLATFORM=wayland
kill "$pid"
wait "$pid" 2>/dev/null || true
program_pid=
echo "all runs passed"
