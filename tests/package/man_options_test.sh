#!/usr/bin/env bash
# The manual page of tovaline-lookup as man shows it: it renders without a warning from man or
# groff, and the options its OPTIONS section lists are the ones `tovaline-lookup --help` lists,
# with the same argument names.
#
# usage: man_options_test.sh TOVALINE_LOOKUP PAGE
set -euo pipefail
lookup=$1 page=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -f $page ]] || fail "no manual page $page (the build makes it with scdoc, which scripts/install-deps.sh installs)"
command -v man >/dev/null || fail "man is not installed (scripts/install-deps.sh test installs it)"

# What lintian runs on a page; anything on standard error is a rendering fault.
warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || true
[[ -z $warnings ]] || fail "man reports on $page:"$'\n'"$warnings"

# Option entries: the lines of the options part that start with "-", up to the gap before their
# description ("  --catalogue-file FILE  search ..." gives "--catalogue-file FILE").
entries() { sed -n 's/^ *\(-[^ ]*\( [^ ]\+\)*\)\( \{2,\}.*\)\?$/\1/p' | sort; }

text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page") || fail "man cannot show $page"
# In the OPTIONS section, the entries are the lines at the section's own indentation; their
# descriptions are indented further.
man_options=$(awk '
  /^[A-Z]/ { inside = ($0 == "OPTIONS"); indent = 0; next }
  inside && /[^ ]/ {
    match($0, /^ */)
    if (!indent) indent = RLENGTH
    if (RLENGTH == indent && substr($0, indent + 1, 1) == "-") print
  }' <<<"$text" | entries)
help=$("$lookup" --help) || fail "tovaline-lookup --help ended with a failure"
help_options=$(grep -E '^ +-' <<<"$help" | entries)

echo "options in --help:"; sed 's/^/  /' <<<"$help_options"
grep -qx -- '--help' <<<"$help_options" || fail "found no option list in --help:"$'\n'"$help"
[[ $man_options == "$help_options" ]] ||
  fail "the manual page lists other options than --help:"$'\n'"$(diff <(echo "$help_options") <(echo "$man_options") || true)"
echo "the manual page lists the same options"
