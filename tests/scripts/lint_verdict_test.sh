#!/usr/bin/env bash
# scripts/lint.sh's verdict on the code it checks, in a scratch repository of scripts/lint.sh,
# the project's .clang-tidy and .clang-format, and one source file in the program's folders
# or the fuzzers' (each with its build's compile commands, written here; a stand-in for cmake
# takes the fuzz preset's configure): a clean file passes; a file as clang-format would not
# leave it fails and is named; a clang-tidy finding fails, in the program or in a fuzzer.
#   lint_verdict_test.sh SOURCE_DIR clean|misformatted|finding|fuzzer-finding
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
case=$2
tree=$scratch/tree
mkdir -p "$tree/scripts" "$tree/operations" "$tree/tests/fuzz" "$tree/build/default" "$tree/build/fuzz"
cp "$source_dir/scripts/lint.sh" "$tree/scripts/"
cp "$source_dir/.clang-tidy" "$source_dir/.clang-format" "$tree/"
stand_in cmake 'exit 0'

clean='int Twice(int value) { return 2 * value; }'
# modernize-use-using, a check that every clang-tidy release tested runs.
finding=$'typedef int Number;\nNumber Twice(Number value) { return 2 * value; }'
misformatted='int Twice(int value){return 2*value;}'
program=operations/sample.cpp
fuzzer=tests/fuzz/sample_fuzzer.cpp
echo "$clean" >"$tree/$program"
echo "$clean" >"$tree/$fuzzer"
case $case in
  clean) ;;
  misformatted) echo "$misformatted" >"$tree/$program" ;;
  finding) echo "$finding" >"$tree/$program" ;;
  fuzzer-finding) echo "$finding" >"$tree/$fuzzer" ;;
  *) fail "no case $case" ;;
esac

# The compile commands of one source file in a build folder.
compile_commands() {
  printf '[{"directory": "%s", "file": "%s", "command": "c++ -std=c++20 -c %s"}]\n' \
    "$tree" "$tree/$2" "$tree/$2" >"$tree/build/$1/compile_commands.json"
}
compile_commands default "$program"
compile_commands fuzz "$fuzzer"
git -C "$tree" init --quiet && git -C "$tree" add --all

status=0
output=$(bash "$tree/scripts/lint.sh" 2>&1) || status=$?
if [[ $case == clean ]]; then
  ((status == 0)) || fail "lint failed on a clean tree: $output"
  expect_line "$output" "lint: clean"
else
  ((status != 0)) || fail "lint passed on a $case file: $output"
  expect_no_line "$output" "lint: clean"
fi
case $case in
  misformatted) expect_line "$output" "$program:1:" && expect_line "$output" "clang-format" ;;
  finding) expect_line "$output" "$tree/$program:1:1:" && expect_line "$output" "modernize-use-using" ;;
  fuzzer-finding) expect_line "$output" "$tree/$fuzzer:1:1:" && expect_line "$output" "modernize-use-using" ;;
esac
echo "lint.sh on a $case file: as it should"
