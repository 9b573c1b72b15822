#!/usr/bin/env bash
# Builds Tovaline4.0 and runs every test: checks that the sources are formatted, then the release
# build's tests on a private X server with openbox, then the catalogue's tests and fuzzers under
# AddressSanitizer and UBSan (both builds treat compiler warnings as errors), then the catalogue,
# tovaline-lookup and their tests cross-built for Windows and run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
export LANG=C.UTF-8 LC_ALL=C.UTF-8

cmake --preset release -DTOVALINE_BUILD_TESTS=ON -DTOVALINE_BUILD_BENCH=ON \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset release --target format-check
cmake --build --preset release
scripts/with-display.sh ctest --preset release

cmake --preset sanitize -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize

cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows
