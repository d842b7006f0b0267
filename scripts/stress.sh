#!/usr/bin/env bash
# Runs the window tests and the end-to-end tests ROUNDS times (20 unless given) while stress-ng
# keeps every core busy, as a loaded machine or a shared CI runner does, and prints each test
# that failed with what it said, then one summary line. Their verdict must not depend on how
# busy the machine is: any failure here is a fault to find at its cause. PRESET=sanitize runs
# them in the sanitizer build, where the program and the tests run several times slower.
#   [PRESET=sanitize] bash scripts/stress.sh [ROUNDS] [ctest arguments, e.g. -R Wayland]
# DRY_RUN=1 names the commands it would run, one a line, and runs none.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-20}
preset=${PRESET:-default}
shift || true
if ! [[ "$rounds" =~ ^[1-9][0-9]*$ ]]; then
  echo "Usage: stress.sh [ROUNDS] [ctest arguments]" >&2
  exit 2
fi
labels=(window e2e)
dry_run=${DRY_RUN:+true}

# Runs a command, or under DRY_RUN names it on the script's own output, wherever the
# command's output would go.
exec {listing}>&1
run() {
  if [[ -n $dry_run ]]; then
    echo "stress: would run: $*" >&"$listing"
    return
  fi
  "$@"
}

run bash scripts/setup.sh test

# The whole build, not a list of test programs: a test program left unbuilt would leave its
# tests unlisted, and the rounds would pass without them.
run cmake --preset "$preset" >/dev/null
run cmake --build --preset "$preset"

# A label no test carries any longer would leave its tests out of every round, silently.
for label in "${labels[@]}"; do
  [[ -n $dry_run ]] && break
  listed=$(ctest --preset "$preset" -N -L "^$label\$" | sed -n 's/^Total Tests: //p')
  ((${listed:-0} > 0)) || {
    echo "stress: no test of the $preset preset carries the label $label" >&2
    exit 1
  }
done

results=$(mktemp -d)
stressor=""
trap '[[ -z $stressor ]] || { kill "$stressor" 2>/dev/null || true; wait "$stressor" 2>/dev/null || true; }; rm -rf "$results"' EXIT
# One stressor per core (0: as many as there are), for as long as the rounds take.
if [[ -n $dry_run ]]; then
  run stress-ng --cpu 0 --quiet
else
  stress-ng --cpu 0 --quiet &
  stressor=$!
fi

# Whether stress-ng still runs: a round run after it ended ran without the load.
stressor_runs() {
  local state
  state=$(cut -d ' ' -f 3 "/proc/$stressor/stat" 2>/dev/null) && [[ $state != Z ]]
}

# How many tests a round's report shows as run.
tests_run() {
  python3 - "$1" <<'EOF'
import sys
import xml.etree.ElementTree as ElementTree
cases = ElementTree.parse(sys.argv[1]).iter("testcase")
print(sum(case.get("status") != "notrun" and case.find("skipped") is None for case in cases))
EOF
}

label_pattern="^($(IFS='|' && echo "${labels[*]}"))\$"
for ((round = 1; round <= rounds; ++round)); do
  echo "stress: round $round of $rounds"
  report=$results/round-$round.xml
  run ctest --preset "$preset" -L "$label_pattern" --output-junit "$report" "$@" \
    >"$results/round-$round.log" 2>&1 || true
  [[ -z $dry_run ]] || continue
  # ctest writes no report when it cannot run at all: that is shown as it said it.
  [[ -s "$report" ]] || {
    cat "$results/round-$round.log" >&2
    exit 1
  }
  count=$(tests_run "$report")
  echo "stress: round $round ran $count tests"
  stressor_runs || {
    echo "stress: stress-ng ended by round $round: the rounds ran without the load" >&2
    exit 1
  }
  ((count > 0)) || {
    cat "$results/round-$round.log" >&2
    echo "stress: round $round ran no test" >&2
    exit 1
  }
done
[[ -z $dry_run ]] || exit 0

# The failures of every round, each with its output, and the count per test.
python3 - "$results" "$rounds" <<'EOF'
import collections, pathlib, sys
import xml.etree.ElementTree as ElementTree

folder, rounds = pathlib.Path(sys.argv[1]), int(sys.argv[2])
runs, failures = 0, collections.Counter()
for round_number in range(1, rounds + 1):
    report = ElementTree.parse(folder / f"round-{round_number}.xml")
    for case in report.iter("testcase"):
        if case.get("status") == "notrun" or case.find("skipped") is not None:
            continue
        runs += 1
        if case.find("failure") is None and case.get("status") != "fail":
            continue
        # ctest names a parameterised test with its parameter after " # ".
        name = case.get("name").split(" # ")[0]
        failures[name] += 1
        print(f"==== FAILED in round {round_number}: {name}")
        print(case.findtext("system-out", default="(no output)").rstrip())
summary = ", ".join(f"{name} x{count}" for name, count in failures.most_common())
print(f"stress: {rounds} rounds, {runs} test runs, {sum(failures.values())} failed"
      + (f": {summary}" if summary else ""))
sys.exit(1 if failures else 0)
EOF
