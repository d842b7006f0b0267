#!/usr/bin/env bash
# scripts/test.sh's steps, in a scratch tree of scripts/test.sh and scripts/step.sh with
# stand-ins for the scripts it calls and for cmake and ctest, each writing down its command
# line: the dry run lists every step of the README's test command in order and runs none;
# the run runs the same, in the same order, and nothing besides.
#   test_steps_test.sh SOURCE_DIR dry-run|run
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
tree=$scratch/tree
ran=$scratch/ran
mkdir -p "$tree/scripts"
cp "$source_dir/scripts/test.sh" "$source_dir/scripts/step.sh" "$tree/scripts/"
: >"$ran"
for script in setup lint fuzz reproducible; do
  echo "echo \"bash scripts/$script.sh\${*:+ \$*}\" >>$ran" >"$tree/scripts/$script.sh"
done
for command in cmake ctest; do
  stand_in "$command" "echo \"$command \$*\" >>$ran"
done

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

if [[ $2 == dry-run ]]; then
  output=$(DRY_RUN=1 bash "$tree/scripts/test.sh" 2>&1) || fail "the dry run failed: $output"
  [[ ! -s $ran ]] || fail "the dry run ran:"$'\n'"$(cat "$ran")"
  # Each step as "test: == NAME: COMMAND"; a command whose output is discarded is "quietly ...".
  steps=$(sed -n 's/^test: == [^:]*: \(quietly \)\{0,1\}//p' <<<"$output")
else
  output=$(bash "$tree/scripts/test.sh" 2>&1) || fail "the run failed: $output"
  steps=$(cat "$ran")
fi
[[ $steps == "$expected_steps" ]] ||
  fail "the $2 has the steps"$'\n'"$steps"$'\n'"not"$'\n'"$expected_steps"$'\n'"(all it said: $output)"
echo "test.sh's $2: every step, in order"
