#!/usr/bin/env bash
# What `cmake --install` makes under a umask that leaves folders group-writable (002): every
# folder 755, the program 755, every other file 644 (the libraries too, as Debian ships
# them), the link on the PATH a link to the program; the program there, and every library it
# loads from its own folder (the arithmetic libraries, the desktop stores' module) beside it.
#   installed_modes.sh BUILD_DIR PROGRAM LIBRARY...   (file names, as the build makes them)
# The install names its component: an install of none would write the build folder's
# install_manifest.txt, the list by which an installation made from that folder is removed.
set -euo pipefail
build_dir=$1
program=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

umask 002
mkdir "$scratch/probe"
[[ $(stat --format=%a "$scratch/probe") == 775 ]] || fail "umask 002 does not make folders 775 here"
cmake --install "$build_dir" --prefix "$prefix" --component Unspecified >/dev/null

# The mode each installed thing must have.
expected_mode() {
  case $1 in
    d) echo 755 ;;
    f) [[ ${2##*/} == "$program" ]] && echo 755 || echo 644 ;;
    l) echo 777 ;;
    *) echo "a $1 file" ;;
  esac
}

wrong=()
while IFS=' ' read -r type mode path; do
  expected=$(expected_mode "$type" "$path")
  [[ $mode == "$expected" ]] || wrong+=("$mode (not $expected) $path")
done < <(find "$prefix" -printf '%y %m %p\n')
((${#wrong[@]} == 0)) || fail "installed with the wrong mode:"$'\n'"$(printf '%s\n' "${wrong[@]}")"

installed_program=$(find "$prefix" -type f -name "$program")
[[ -n $installed_program ]] || fail "$program is not installed"
program_dir=$(dirname "$installed_program")
for name in "$@"; do
  [[ -f $program_dir/$name ]] || fail "$name is not installed beside the program in ${program_dir#"$prefix"/}"
done
[[ -x $prefix/bin/$program && -L $prefix/bin/$program ]] || fail "bin/$program is not a link to the program"
echo "installed under umask 002: $(find "$prefix" | wc -l) folders and files, each with its mode"
