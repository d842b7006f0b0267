#!/usr/bin/env bash
# The program's dynamic section, as the loader reads it: the libraries beside it are found
# through an RPATH of $ORIGIN, which LD_LIBRARY_PATH cannot override, and no RUNPATH (which it
# can); every symbol is bound at the start (BIND_NOW, and NOW among the FLAGS_1) with a
# segment the loader makes read-only after (GNU_RELRO): full RELRO. The names the libraries
# are needed by: tests/libraries/library_names.sh.
#   dynamic_section.sh PROGRAM
set -euo pipefail
program=$1
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

section=$(readelf -d "$program")
# shellcheck disable=SC2016 # $ORIGIN as readelf prints it
grep -Fq '(RPATH)              Library rpath: [$ORIGIN]' <<<"$section" ||
  fail "$program has no RPATH of \$ORIGIN: $(grep -E 'R(UN)?PATH' <<<"$section")"
! grep -Fq '(RUNPATH)' <<<"$section" || fail "$program has a RUNPATH: $(grep -F RUNPATH <<<"$section")"

grep -Eq '\(BIND_NOW\)|\(FLAGS\) +BIND_NOW' <<<"$section" ||
  fail "$program is not bound at its start: no BIND_NOW in $(grep -F FLAGS <<<"$section")"
grep -Eq '\(FLAGS_1\) +Flags:.* NOW( |$)' <<<"$section" ||
  fail "$program has no NOW among its FLAGS_1: $(grep -F FLAGS_1 <<<"$section")"
readelf -lW "$program" | grep -q GNU_RELRO || fail "$program has no GNU_RELRO segment"

echo "$program: RPATH \$ORIGIN, no RUNPATH; bound now, full RELRO"
