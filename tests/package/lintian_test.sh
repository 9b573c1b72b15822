#!/usr/bin/env bash
# Debian's own package checker on the built package: any error or warning fails the test.
# Informational tags are shown, not counted.
#
# usage: lintian_test.sh DEB_DIR
set -euo pipefail
debs=("$1"/*.deb)
[[ -f ${debs[0]} ]] || { echo "FAIL: no .deb in $1 (the package.build_deb test makes it)" >&2; exit 1; }
command -v lintian >/dev/null ||
  { echo "FAIL: lintian is not installed (scripts/install-deps.sh test installs it)" >&2; exit 1; }

echo "lintian $(lintian --version | awk '{print $2}') on $(basename "${debs[0]}")"
status=0
# As root, lintian says on standard error that it would rather not run as root: not a finding.
lintian --display-info --fail-on error,warning "${debs[0]}" || status=$?
((status == 0)) || { echo "FAIL: lintian reports errors or warnings (status $status)" >&2; exit 1; }
echo "lintian: no errors, no warnings"
