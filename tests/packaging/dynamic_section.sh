#!/usr/bin/env bash
# The program's dynamic section, as the loader reads it: the libraries beside it are found
# through an RPATH of $ORIGIN, which LD_LIBRARY_PATH cannot override, and no RUNPATH (which it
# can); every symbol is bound at the start (BIND_NOW, and NOW among the FLAGS_1) with a
# segment the loader makes read-only after (GNU_RELRO): full RELRO; each library's file is
# named as shipped, its soname is that name, and the program needs it by that name.
#   dynamic_section.sh PROGRAM NAME=LIBRARY_FILE...
set -euo pipefail
program=$1
shift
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

for library in "$@"; do
  name=${library%%=*}
  file=${library#*=}
  [[ $(basename "$file") == "$name" ]] || fail "$file is not named $name"
  soname=$(readelf -d "$file" | sed -n 's/.*(SONAME) *Library soname: \[\(.*\)\]$/\1/p')
  [[ $soname == "$name" ]] || fail "$file's soname is \"$soname\", not $name"
  grep -Fq "(NEEDED)             Shared library: [$name]" <<<"$section" ||
    fail "$program does not need $name"
done
echo "$program: RPATH \$ORIGIN, no RUNPATH; bound now, full RELRO; needs ${*%%=*}"
