#!/usr/bin/env bash
# Builds the Debian package from the build tree with cpack, into a folder of its own that the
# package tests read (the ctest fixture "tovaline_deb").
#
# usage: build_deb.sh CPACK BUILD_DIR OUTPUT_DIR
set -euo pipefail
cpack=$1 build=$2 out=$3

rm -rf "$out"
mkdir -p "$out"
# cpack leaves its _CPack_Packages staging folder in the working folder.
if ! (cd "$out" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >cpack.log 2>&1); then
  cat "$out/cpack.log"
  echo "FAIL: cpack -G DEB failed" >&2
  exit 1
fi
debs=("$out"/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || { echo "FAIL: expected one .deb in $out" >&2; exit 1; }
echo "built ${debs[0]}"
