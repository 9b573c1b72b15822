#!/usr/bin/env bash
# Builds Tovaline4.0 (installing the Debian packages it needs) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset release -DTOVALINE_BUILD_TESTS=OFF -DTOVALINE_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release
# Qt WebEngine's sandbox cannot run as root; only then the script (never the program) turns it off.
if [[ $(id -u) == 0 ]]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
fi
exec build/release/bin/tovaline
