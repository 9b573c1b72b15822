#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Tovaline4.0.
#   build:   compiler, CMake, Ninja, Qt 6 (Widgets, WebEngine), libpng, zlib, libjpeg-turbo (for the
#            program that draws the pictures),
#            scdoc for the manual pages, Qt's Chinese translations for the message boxes' buttons
#   fonts:   Noto CJK and WenQuanYi Micro Hei, so Chinese text never shows as boxes
#   test:    GoogleTest, Google Benchmark, clang with libFuzzer and sanitizers, Xvfb, openbox,
#            xdotool and X utilities for real window-manager tests, mingw windres for the
#            Windows resource script, desktop-file-utils and appstream for the desktop files,
#            dpkg-dev for the package's shared-library dependencies, lintian to check the
#            package, man-db to check the manual pages, python3 for the icon check, dbus and
#            at-spi2-core for the screen-reader announcement test, openssl for the certificate of
#            the tests' local web proxy, mingw-w64 and Wine (wine64) for the Windows cross build
#            of the catalogue, tovaline-lookup and their tests, weston, xwayland and Qt's Wayland
#            platform for the run under a Wayland compositor, clang-format for the format check
# Usage: install-deps.sh [run|test]   (default: test, which is a superset of run)
set -euo pipefail
what=${1:-test}

run_packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools libgl-dev
  qt6-translations-l10n
  libx11-dev libxcb1-dev
  libpng-dev zlib1g-dev libjpeg-dev scdoc
  fonts-noto-cjk fonts-wqy-microhei
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth openbox xdotool x11-utils libxtst-dev
  binutils-mingw-w64-i686
  desktop-file-utils appstream dpkg-dev file lintian man-db python3
  dbus-daemon at-spi2-core openssl clang-format
  g++-mingw-w64-x86-64 wine64 wine
  weston xwayland qt6-wayland
)
packages=("${run_packages[@]}")
[[ $what == test ]] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0

sudo=()
[[ $(id -u) == 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null
