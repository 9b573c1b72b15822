#!/usr/bin/env bash
# Runs a test program the way it runs beside a screen reader: on a private D-Bus session bus
# with the AT-SPI accessibility bus up, and Qt's AT-SPI bridge switched on. Only then does Qt
# pass accessibility events on; without dbus-run-session or at-spi2-core the program runs
# plain (its announcement test then skips).
set -euo pipefail
launcher=/usr/libexec/at-spi-bus-launcher
if [[ " $* " == *" --gtest_list_tests "* ]] || ! command -v dbus-run-session >/dev/null ||
   [[ ! -x $launcher ]]; then
  exec "$@"
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec dbus-run-session -- bash -c '
  "$0" 2>/dev/null &
  launcher=$!
  trap "kill $launcher 2>/dev/null || true" EXIT
  "$@"
' "$launcher" "$@" 2> >(grep -v "Failed to set fd limit" >&2)
