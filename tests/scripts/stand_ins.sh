# shellcheck shell=bash
# What the scripts' tests share: a scratch folder removed when the test ends, commands that
# stand in for the system's own on the PATH, and the checks of what a script said.
#   source stand_ins.sh; stand_in dpkg-query 'echo "install ok installed"'
set -euo pipefail

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
export PATH="$scratch/bin:$PATH"

# Puts a command named Name first on the PATH that runs Body (bash).
stand_in() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$scratch/bin/$1"
  chmod +x "$scratch/bin/$1"
}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Fails unless Text holds a line with Fixed (a fixed string).
expect_line() {
  grep -Fq -- "$2" <<<"$1" || fail "no line with \"$2\" in:"$'\n'"$1"
}

expect_no_line() {
  ! grep -Fq -- "$2" <<<"$1" || fail "a line with \"$2\" in:"$'\n'"$1"
}
