#!/usr/bin/env bash
# The README's test command (scripts/test.sh) and CI's (.ci/run), each in a scratch tree of
# the script and scripts/step.sh with stand-ins for the scripts it calls and for cmake and
# ctest, each writing down its command line: the dry run lists every step in order and runs
# none; the run runs the same, in the same order, and nothing besides, and reports no step
# failed. CI's steps run what their names say, on the releases they name (Debian 13 is trixie).
#   test_steps_test.sh SOURCE_DIR scripts/test.sh|.ci/run dry-run|run
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
script=$2
tree=$scratch/tree
ran=$scratch/ran
mkdir -p "$tree/scripts" "$tree/$(dirname "$script")"
: >"$ran"
for called in setup lint fuzz reproducible test stress chroot-test; do
  echo "echo \"bash scripts/$called.sh\${*:+ \$*}\" >>$ran" >"$tree/scripts/$called.sh"
done
cp "$source_dir/$script" "$tree/$script"
cp "$source_dir/scripts/step.sh" "$tree/scripts/"
for command in cmake ctest; do
  stand_in "$command" "echo \"$command \$*\" >>$ran"
done

case $script in
  scripts/test.sh)
    prefix="test: "
    expected_steps="bash scripts/setup.sh test
cmake --preset default
cmake --build --preset default
bash scripts/lint.sh
ctest --preset default -j2
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize -j2
bash scripts/fuzz.sh
bash scripts/reproducible.sh"
    ;;
  .ci/run)
    prefix="CI: "
    expected_steps="bash scripts/test.sh
bash scripts/stress.sh 2
bash scripts/chroot-test.sh trixie"
    ;;
  *) fail "no steps known for $script" ;;
esac

if [[ $3 == dry-run ]]; then
  output=$(DRY_RUN=1 bash "$tree/$script" 2>&1) || fail "the dry run failed: $output"
  [[ ! -s $ran ]] || fail "the dry run ran:"$'\n'"$(cat "$ran")"
  # Each step as "PREFIX== NAME: COMMAND"; a command whose output is discarded is "quietly ...".
  steps=$(sed -n "s/^$prefix== \(Debian [0-9]*: \)\{0,1\}[^:]*: \(quietly \)\{0,1\}//p" <<<"$output")
  if [[ $script == .ci/run ]]; then
    # A CI step is named by the release it runs on and its command: "Debian 13: COMMAND".
    named=$(sed -n "s/^$prefix== Debian [0-9]*: \(.*\): \1$/\1/p" <<<"$output")
    [[ $named == "$expected_steps" ]] ||
      fail "CI's steps do not run what their names say:"$'\n'"$output"
  fi
else
  output=$(bash "$tree/$script" 2>&1) || fail "the run failed: $output"
  steps=$(cat "$ran")
  # Every step passed: none is reported failed as the script ends.
  expect_no_line "$output" "failed after"
fi
[[ $steps == "$expected_steps" ]] ||
  fail "the $3 has the steps"$'\n'"$steps"$'\n'"not"$'\n'"$expected_steps"$'\n'"(all it said: $output)"
echo "$script's $3: every step, in order"
