#!/usr/bin/env bash
# Keeps the house style: every C++ file as clang-format leaves it, and no clang-tidy finding
# in the program's own code. clang-tidy reads the compile commands of the default build,
# which the default preset configures, and of the fuzz preset for the fuzzer it alone builds.
#   cmake --preset default && bash scripts/lint.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# Each release brings its own clang; the verdict is meant to be the same with every one.
echo "lint: $(clang-format --version); $(clang-tidy --version | grep -m 1 -i version)"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

# An include names its file from a folder the build gives the target ("settings/...h", or a
# test's support/): a path that climbs out of the including file's folder ("../x.h") finds a
# header of a module the target does not link, past the layering the build keeps.
if relative=$(git grep -nE '^\s*#\s*include\s*["<]([^">]*/)?\.\./' -- '*.cpp' '*.h'); then
  echo "$relative" >&2
  echo "lint: the includes above climb out of their folder: name the header from its module" >&2
  exit 1
fi

# clang-tidy checks a header through the units that include it, and only where .clang-tidy's
# HeaderFilterRegex matches the header's path: a header the filter misses would go unchecked,
# silently.
header_filter=$(sed -n "s/^HeaderFilterRegex: '\(.*\)'$/\1/p" .clang-tidy)
[[ -n $header_filter ]] || { echo "lint: .clang-tidy names no HeaderFilterRegex" >&2; exit 1; }
mapfile -t unfiltered < <(git ls-files '*.h' | sed "s|^|$PWD/|" | grep -Ev -- "$header_filter" || true)
if ((${#unfiltered[@]} > 0)); then
  printf '%s\n' "${unfiltered[@]}" >&2
  echo "lint: .clang-tidy's HeaderFilterRegex misses the headers above: clang-tidy would not check them" >&2
  exit 1
fi

if [[ ! -f build/default/compile_commands.json ]]; then
  echo "lint: build/default/compile_commands.json is missing: configure the default preset first" >&2
  exit 1
fi
cmake --preset fuzz >/dev/null

# Runs clang-tidy on the translation units of a build that match the patterns; headers are
# checked through them.
tidy() {
  local build=$1
  shift
  echo "clang-tidy: $# places in $build"
  run-clang-tidy -quiet -p "$build" -j "$(nproc)" "$@" >"$build/clang-tidy.log" 2>&1 || {
    grep -E 'error:|warning:' "$build/clang-tidy.log" | sort -u >&2
    echo "lint: clang-tidy found the above (full log: $build/clang-tidy.log)" >&2
    exit 1
  }
}

mapfile -t units < <(git ls-files '*.cpp' ':!tests/fuzz/*')
tidy build/default "${units[@]/#/$PWD/}"
tidy build/fuzz "$PWD/tests/fuzz/"
echo "lint: clean"
