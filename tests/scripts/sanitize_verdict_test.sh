#!/usr/bin/env bash
# The sanitize presets' verdict on a sanitizer's report: a scratch project of one test, with the
# project's CMakePresets.json and the leak suppressions its test preset names, configured,
# built and run by the sanitize presets as scripts/test.sh runs them. A clean test passes; a
# test that makes a report of each sanitizer fails, stopped at the report (a sanitizer that
# recovers goes on, and the test's own exit status would decide).
#   sanitize_verdict_test.sh SOURCE_DIR clean|undefined|address
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
case=$2
project=$scratch/project
mkdir -p "$project/tests/support"
cp "$source_dir/CMakePresets.json" "$project/"
cp "$source_dir/tests/support/lsan.supp" "$project/tests/support/"
cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(sanitize_verdict LANGUAGES CXX)
enable_testing()
add_executable(sample sample.cpp)
add_test(NAME sample COMMAND sample)
CMAKE

# Each report comes of the argument count (1), which no compiler folds away; past it, the test
# says so and exits 0.
case $case in
  clean) fault='int const value = argc;' report='' ;;
  undefined) fault='int const value = std::numeric_limits<int>::max() - 1 + argc + argc;'
    report='runtime error: signed integer overflow' ;;
  address) fault='int* const values = new int[argc]; int const value = values[argc]; delete[] values;'
    report='ERROR: AddressSanitizer: heap-buffer-overflow' ;;
  *) fail "no case $case" ;;
esac
cat >"$project/sample.cpp" <<CPP
#include <cstdio>
#include <limits>
int main(int argc, char**) {
  $fault
  std::printf("went on past %d\n", value);
  return 0;
}
CPP

cd "$project"
output=$( (cmake --preset sanitize >/dev/null && cmake --build --preset sanitize >/dev/null) 2>&1) ||
  fail "the sanitize preset does not build the sample: $output"
status=0
output=$(ctest --preset sanitize --verbose 2>&1) || status=$?
if [[ $case == clean ]]; then
  ((status == 0)) || fail "a clean test failed in the sanitize build: $output"
  expect_line "$output" "went on past 1"
else
  ((status != 0)) || fail "a test with a $case report passed in the sanitize build: $output"
  expect_line "$output" "$report"
  expect_no_line "$output" "went on past"
fi
echo "sanitize presets with a $case test: ctest exit status $status"
