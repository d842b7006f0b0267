#!/usr/bin/env bash
# The package's postrm as the build configures it, run on a scratch copy of the program's
# folder (the folder where the installation puts the program, found by installing it):
# - purge removes Config.ini and every file its writer leaves beside it (the lock, the
#   temporary files of a killed write), then the folder once nothing else is in it;
# - a file of anyone else's stays, and so does the folder holding it;
# - remove, and upgrade, leave the settings alone.
#   purge.sh BUILD_DIR
set -euo pipefail
build_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

DESTDIR=$scratch/installed cmake --install "$build_dir" --component Unspecified >/dev/null
program=$(find "$scratch/installed" -type f -name calculator -perm -u+x)
[[ -n $program ]] || fail "the installation has no program"
folder=$(dirname "${program#"$scratch/installed"}")
grep -Fq "$folder/Config.ini" "$build_dir/packaging/postrm" ||
  fail "postrm cleans no Config.ini in the program's folder $folder:"$'\n'"$(cat "$build_dir/packaging/postrm")"

writers_files=(Config.ini .Config.ini.lock .Config.ini.tmp .Config.ini.Ab3xY9.tmp)

# Runs postrm with Action on a scratch program folder holding the writer's files and Others;
# prints what is left of the folder ("gone" once it is removed).
left_after() {
  local action=$1 copy=$scratch/folder
  shift
  rm -rf "$copy" && mkdir -p "$copy"
  for name in "${writers_files[@]}" "$@"; do echo x >"$copy/$name"; done
  sed "s|$folder|$copy|g" "$build_dir/packaging/postrm" >"$scratch/postrm"
  sh "$scratch/postrm" "$action" || fail "postrm $action failed"
  if [[ -d $copy ]]; then find "$copy" -mindepth 1 -printf '%f\n' | sort | tr '\n' ' '; else echo gone; fi
}

expect_left() {
  local expected=$1 left
  shift
  left=$(left_after "$@")
  [[ $left == "$expected" ]] || fail "after postrm $*: left \"$left\", not \"$expected\""
}

all="$(printf '%s\n' "${writers_files[@]}" | sort | tr '\n' ' ')"
expect_left gone purge
expect_left "notes.txt " purge notes.txt
for action in remove upgrade; do
  expect_left "$all" "$action"
done
echo "purge removes the settings and the writer's files from $folder, and nothing else"
