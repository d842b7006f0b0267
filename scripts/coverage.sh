#!/usr/bin/env bash
# Shows which lines and branches of the program's own code no test takes: builds the suite
# with gcov's counters (the coverage preset), runs it, and writes a report, one page per
# source file with every line and branch marked, to build/coverage/report/index.html, and a
# summary of the lines not taken to the terminal. A tool to look with: nothing checks the
# numbers, though a failed test still fails the script.
#   bash scripts/coverage.sh [ctest arguments, e.g. -R Window]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh coverage
cmake --preset coverage >/dev/null
cmake --build --preset coverage
# Counts of an earlier run would add to this one's.
find build/coverage -name '*.gcda' -delete
# A failed test fails the script, once the report of what ran is written.
tests_passed=true
ctest --preset coverage -j2 "$@" || tests_passed=false

report=build/coverage/report
mkdir -p "$report"
# The program's code only: not the tests, nor what the build generates.
gcovr --root . --object-directory build/coverage \
  --exclude 'tests/' --exclude 'bench/' --exclude 'build/' \
  --exclude-throw-branches --exclude-unreachable-branches \
  --html-details "$report/index.html" --txt
echo "coverage: $report/index.html"
$tests_passed || {
  echo "coverage: some tests failed; the report counts what ran" >&2
  exit 1
}
