#!/usr/bin/env bash
# Runs the window tests and the end-to-end tests ROUNDS times (20 unless given) while stress-ng
# keeps every core busy, as a loaded machine or a shared CI runner does, and prints each test
# that failed with what it said, then one summary line. Their verdict must not depend on how
# busy the machine is: any failure here is a fault to find at its cause. PRESET=sanitize runs
# them in the sanitizer build, where the program and the tests run several times slower.
#   [PRESET=sanitize] bash scripts/stress.sh [ROUNDS] [ctest arguments, e.g. -R Wayland]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-20}
preset=${PRESET:-default}
shift || true
if ! [[ "$rounds" =~ ^[1-9][0-9]*$ ]]; then
  echo "Usage: stress.sh [ROUNDS] [ctest arguments]" >&2
  exit 2
fi
bash scripts/setup.sh test

# The whole build, not a list of test programs: a test program left unbuilt would leave its
# tests unlisted, and the rounds would pass without them.
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"

results=$(mktemp -d)
# One stressor per core (0: as many as there are), for as long as the rounds take.
stress-ng --cpu 0 --quiet &
stressor=$!
trap 'kill "$stressor" 2>/dev/null; wait "$stressor" 2>/dev/null; rm -rf "$results"' EXIT

for ((round = 1; round <= rounds; ++round)); do
  echo "stress: round $round of $rounds"
  ctest --preset "$preset" -L '^(window|e2e)$' --output-junit "$results/round-$round.xml" \
    "$@" >"$results/round-$round.log" 2>&1 || true
  # ctest writes no report when it cannot run at all: that is shown as it said it.
  [[ -s "$results/round-$round.xml" ]] || {
    cat "$results/round-$round.log" >&2
    exit 1
  }
done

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
