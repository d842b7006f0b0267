#!/usr/bin/env bash
# The stand-ins' bodies are expanded when they run, not here.
# shellcheck disable=SC2016
# scripts/stress.sh with stand-ins for cmake, ctest and stress-ng (and dpkg-query, for its
# set-up): a dry run names the commands for the preset it is given, and starts no load; each
# round says how many tests it ran, and a round of none, or a label no test carries, fails.
#   stress_test.sh SOURCE_DIR dry-run|rounds|no-test|missing-label
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
export CALLS=$scratch/calls.log
: >"$CALLS"
stand_in dpkg-query 'printf "install ok installed"'
stand_in cmake 'echo "cmake $*" >>"$CALLS"'
stand_in stress-ng 'echo "stress-ng $*" >>"$CALLS"; exec sleep infinity'
# As ctest answers: -N lists the tests of the label asked for (LISTED_e2e, LISTED_window); a
# run writes a JUnit report of RUN_TESTS tests.
stand_in ctest '
echo "ctest $*" >>"$CALLS"
arguments=("$@")
for ((index = 0; index < $#; ++index)); do
  case ${arguments[index]} in
    -N) listed=true ;;
    -L) label=${arguments[index + 1]//[^a-z0-9]/} ;;
    --output-junit) report=${arguments[index + 1]} ;;
  esac
done
if [[ -n ${listed:-} ]]; then
  count=LISTED_$label
  echo "Total Tests: ${!count}"
  exit 0
fi
{
  echo "<testsuite>"
  for ((test = 1; test <= RUN_TESTS; ++test)); do echo "<testcase name=\"t$test\" status=\"run\"/>"; done
  echo "</testsuite>"
} >"$report"'
export LISTED_window=2 LISTED_e2e=3 RUN_TESTS=5

status=0
case $2 in
  dry-run)
    output=$(DRY_RUN=1 PRESET=sanitize bash "$source_dir/scripts/stress.sh" 2 -R Wayland 2>&1) ||
      fail "the dry run failed: $output"
    expect_line "$output" "would run: cmake --preset sanitize"
    expect_line "$output" "would run: cmake --build --preset sanitize"
    [[ $(grep -c "would run: ctest --preset sanitize -L ^(window|e2e)\$ .* -R Wayland" <<<"$output") -eq 2 ]] ||
      fail "not one ctest of the sanitize preset a round: $output"
    expect_no_line "$output" "default"
    [[ ! -s $CALLS ]] || fail "the dry run ran: $(cat "$CALLS")"
    ;;
  rounds)
    output=$(PRESET=sanitize bash "$source_dir/scripts/stress.sh" 2 2>&1) || fail "failed: $output"
    expect_line "$output" "stress: round 1 ran 5 tests"
    expect_line "$output" "stress: round 2 ran 5 tests"
    expect_line "$(cat "$CALLS")" "cmake --build --preset sanitize"
    expect_line "$(cat "$CALLS")" "stress-ng --cpu 0"
    expect_no_line "$(cat "$CALLS")" "default"
    ;;
  no-test)
    output=$(RUN_TESTS=0 bash "$source_dir/scripts/stress.sh" 2 2>&1) || status=$?
    ((status != 0)) || fail "a round of no test passed: $output"
    expect_line "$output" "stress: round 1 ran no test"
    ;;
  missing-label)
    output=$(LISTED_e2e=0 bash "$source_dir/scripts/stress.sh" 2 2>&1) || status=$?
    ((status != 0)) || fail "a label of no test passed: $output"
    expect_line "$output" "no test of the default preset carries the label e2e"
    ;;
  *) fail "no case $2" ;;
esac
echo "stress.sh, $2: as it should"
