#!/usr/bin/env bash
# Installs the Debian package (built by build_deb.sh) on this machine, runs the installed
# programs (the command-line lookup; the desktop program on the current X display, its guide
# window opened from the installed module, closed with Esc), removes the package again, and then
# does the same with `cmake --install` into a temporary prefix to show the layout is relocatable.
#
# usage: package_test.sh BUILD_DIR MODULE_DIR MODULE_FILE DEB_DIR CMAKE WEB_MODULE_FILE
# Exits 77 (skipped) unless run as root on an X display, and when a tovaline package is
# already installed (the test must not replace or remove somebody's installation).
set -euo pipefail
build=$1 module_dir=$2 module_file=$3 deb_dir=$4 cmake=$5 web_module_file=$6
app_id=io.github.tovaline.Tovaline

skip() { echo "skipped: $*"; exit 77; }

# dpkg with its arguments, waiting while another dpkg or apt holds the package database.
dpkg_waiting() {
  local log status
  log=$(mktemp)
  for _ in $(seq 120); do
    status=0
    dpkg "$@" >"$log" 2>&1 || status=$?
    grep -q 'dpkg frontend lock\|dpkg status database is locked' "$log" || break
    sleep 1
  done
  cat "$log"
  rm -f "$log"
  return "$status"
}
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ $(id -u) == 0 ]] || skip "installing a package needs root"
[[ -n ${DISPLAY:-} ]] || skip "no X display (run under scripts/with-display.sh)"
if dpkg-query -W -f='${Status}' tovaline 2>/dev/null | grep -q 'ok installed'; then
  skip "a tovaline package is already installed here; remove it first (dpkg --purge tovaline)"
fi

work=$(mktemp -d /tmp/tovaline-package.XXXXXX)
installed=
program_pid=
cleanup() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
  if [[ -n $installed ]]; then
    dpkg_waiting --purge tovaline >/dev/null || echo "could not remove the tovaline package" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Waits for a visible window of the process whose title matches the pattern; prints its id.
window_of() {
  local pid=$1 pattern=$2 id
  for _ in $(seq 600); do
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      if xdotool getwindowname "$id" 2>/dev/null | grep -qE "$pattern"; then echo "$id"; return; fi
    done
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

window_gone() {
  for _ in $(seq 300); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.1
  done
  return 1
}

press_escape_in() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
  xdotool key --clearmodifiers Escape
}

# Starts the program, checks its window's class and icon, opens the guide window through the
# guide button (shown by the guide's own process, found beside the modules), closes both with
# Esc, expects status 0.
start_and_close() {
  local program=$1 desktop_file=$2 query guide guide_pid wm_class status
  echo "starting $program"
  "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  query=$(window_of "$program_pid" '^Tovaline4\.0$') ||
    { cat "$work/program.log"; fail "$program: no query window"; }

  wm_class=$(xprop -id "$query" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"$/\1/p')
  grep -qx "StartupWMClass=$wm_class" "$desktop_file" ||
    fail "window class \"$wm_class\" is not the desktop entry's StartupWMClass"
  # The icon property may arrive just after the window is mapped.
  for _ in $(seq 50); do
    xprop -id "$query" _NET_WM_ICON | grep -q 'Icon (32 x 32)' && break
    sleep 0.1
  done
  xprop -id "$query" _NET_WM_ICON | grep -q 'Icon (32 x 32)' ||
    fail "the query window has no 32 x 32 icon"

  # The guide button is the leftmost control of the search row (client 4, 4, 25 x 30).
  xdotool windowactivate --sync "$query" >/dev/null 2>&1 || true
  xdotool mousemove --window "$query" 16 19 click 1
  for _ in $(seq 300); do
    guide_pid=$(pgrep -P "$program_pid" -f tovaline-guide | head -n 1)
    [[ -n $guide_pid ]] && break
    sleep 0.1
  done
  [[ -n $guide_pid ]] || { cat "$work/program.log"; fail "$program: the guide's process did not start"; }
  guide=$(window_of "$guide_pid" '非官方数据') ||
    { cat "$work/program.log"; fail "$program: the guide window did not open"; }
  press_escape_in "$guide"
  window_gone "$guide" || fail "Esc did not close the guide window"

  press_escape_in "$query"
  for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program_pid" 2>/dev/null && fail "$program still runs after Esc"
  status=0
  wait "$program_pid" || status=$?
  program_pid=
  ((status == 0)) || { cat "$work/program.log"; fail "$program ended with status $status"; }
}

check_lookup() {
  local output status=0
  output=$("$1" 2013022 | tr -d '\r') || status=$?
  ((status == 0)) || fail "$1 2013022 ended with status $status"
  for line in "设备型号：2013022" "机型：红米移动3G版" "CPU：联发科" "线刷：MTK平台"; do
    grep -qxF "$line" <<<"$output" || fail "$1 2013022 does not print \"$line\":"$'\n'"$output"
  done
}

# --- The Debian package ------------------------------------------------------------------------
deb=$(ls "$deb_dir"/*.deb) || fail "no package in $deb_dir (the package.build_deb test builds it)"
echo "testing $(basename "$deb")"
info=$(dpkg-deb -f "$deb" Package Version Section Depends Recommends)
echo "$info"
grep -qx 'Package: tovaline' <<<"$info" || fail "package name"
grep -qx 'Version: 4.0.0.0' <<<"$info" || fail "package version"
grep -qx 'Section: utils' <<<"$info" || fail "package section"
grep -q '^Depends: .*libqt6widgets6' <<<"$info" || fail "Depends does not come from the binaries"
grep -q '^Depends: .*libqt6webenginewidgets6' <<<"$info" ||
  fail "Depends misses the guide module's Qt WebEngine"
grep -qx 'Recommends: fonts-noto-cjk | fonts-wqy-microhei, qt6-translations-l10n' <<<"$info" || fail "Recommends"
# The guide modules are private: no ldconfig, so no maintainer scripts at all.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm' || true)
[[ -z $scripts ]] || fail "the package has maintainer scripts: $scripts"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/tovaline ./usr/bin/tovaline-lookup "./usr/$module_dir/$module_file" \
            "./usr/$module_dir/$web_module_file" \
            "./usr/share/applications/$app_id.desktop" "./usr/share/metainfo/$app_id.metainfo.xml" \
            "./usr/share/icons/hicolor/32x32/apps/$app_id.png" \
            "./usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
            ./usr/share/man/man1/tovaline.1.gz ./usr/share/man/man1/tovaline-lookup.1.gz \
            ./usr/share/doc/tovaline/copyright ./usr/share/doc/tovaline/changelog.gz; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done

installed=1
if ! dpkg_waiting -i "$deb" >"$work/dpkg.log" 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 -f install -y -q \
    >>"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fail "the package's dependencies cannot be installed"; }
fi
dpkg-query -W -f='${Status}' tovaline | grep -q 'ok installed' ||
  { cat "$work/dpkg.log"; fail "the package is not installed"; }
[[ $(command -v tovaline) == /usr/bin/tovaline ]] || fail "tovaline is not on PATH as /usr/bin/tovaline"
desktop-file-validate "/usr/share/applications/$app_id.desktop"
check_lookup /usr/bin/tovaline-lookup
start_and_close /usr/bin/tovaline "/usr/share/applications/$app_id.desktop"

dpkg_waiting --purge tovaline >/dev/null
installed=
[[ ! -e /usr/bin/tovaline && ! -e "/usr/$module_dir/$module_file" ]] || fail "dpkg --purge left files behind"
echo "package installed, run and removed"

# --- cmake --install into a prefix of its own ----------------------------------------------------
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
[[ -f $prefix/$module_dir/$module_file ]] || fail "the guide module is not in $prefix/$module_dir"
[[ -f $prefix/$module_dir/$web_module_file ]] || fail "the web view module is not in $prefix/$module_dir"
for page in tovaline tovaline-lookup; do
  [[ -f $prefix/share/man/man1/$page.1.gz ]] || fail "the manual page $page(1) is not in $prefix/share/man/man1"
done
check_lookup "$prefix/bin/tovaline-lookup"
start_and_close "$prefix/bin/tovaline" "$prefix/share/applications/$app_id.desktop"
echo "installed into $prefix and run from there"
