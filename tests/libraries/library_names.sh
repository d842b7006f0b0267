#!/usr/bin/env bash
# The arithmetic libraries as the program binds them: each library's file is named as shipped,
# its soname is that name, and the program needs it by that name.
#   library_names.sh PROGRAM NAME=LIBRARY_FILE...
set -euo pipefail
program=$1
shift
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

needed=$(readelf -d "$program")
for library in "$@"; do
  name=${library%%=*}
  file=${library#*=}
  [[ $(basename "$file") == "$name" ]] || fail "$file is not named $name"
  soname=$(readelf -d "$file" | sed -n 's/.*(SONAME) *Library soname: \[\(.*\)\]$/\1/p')
  [[ $soname == "$name" ]] || fail "$file's soname is \"$soname\", not $name"
  grep -Fq "(NEEDED)             Shared library: [$name]" <<<"$needed" ||
    fail "$program does not need $name"
done
echo "$program needs ${*%%=*}, each a file of that name and soname"
