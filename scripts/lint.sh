#!/usr/bin/env bash
# Keeps the house style: every C++ file as clang-format leaves it, and no clang-tidy finding
# in the program's own code. Needs the compile commands of the default build:
#   cmake --preset default && bash scripts/lint.sh
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.cpp' '*.h')

echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

compile_commands=build/default/compile_commands.json
if [[ ! -f "$compile_commands" ]]; then
  echo "lint: $compile_commands is missing: configure the default preset first" >&2
  exit 1
fi
# Every translation unit of ours that the default build compiles; headers are checked
# through them.
mapfile -t units < <(git ls-files '*.cpp')
echo "clang-tidy: ${#units[@]} files"
run-clang-tidy -quiet -p build/default -j "$(nproc)" "${units[@]/#/$PWD/}" \
  >build/default/clang-tidy.log 2>&1 || {
  grep -E 'error:|warning:' build/default/clang-tidy.log | sort -u >&2
  echo "lint: clang-tidy found the above (full log: build/default/clang-tidy.log)" >&2
  exit 1
}
echo "lint: clean"
