#!/usr/bin/env bash
# The manual page's date is the month of the build's one time, whichever way that time comes:
# from SOURCE_DATE_EPOCH, or from the last commit where it is not set. Each time below lies in
# a month long past, so that a date taken from the clock shows.
#   bash manual_page_date.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A history of one commit, made at the time given, to be read in place of the tree's own.
history_made_at() {
  local history=$work/history
  git init -q "$history"
  GIT_COMMITTER_DATE=$1 git -C "$history" -c user.name=Calculator -c user.email=calculator@example.org \
    -c commit.gpgSign=false commit -q --allow-empty -m "One commit"
  echo "$history/.git"
}

# Configures the program under the environment given, with no SOURCE_DATE_EPOCH but what it
# names, and prints the date on the manual page's title line.
manual_page_date() {
  local build
  build=$(mktemp -d "$work/build.XXXXXX")
  env -u SOURCE_DATE_EPOCH "$@" cmake -S "$source_dir" -B "$build" -G Ninja \
    -DCALCULATOR_BUILD_TESTS=OFF -DCALCULATOR_BUILD_BENCHMARKS=OFF >/dev/null
  sed -n '1s/^\.TH CALCULATOR 1 "\([^"]*\)".*/\1/p' "$build/packaging/calculator.1"
}

failures=0
expect_date() {
  local expected=$1 how=$2
  shift 2
  local date
  date=$(manual_page_date "$@")
  if [[ $date != "$expected" ]]; then
    echo "manual page dated \"$date\", not \"$expected\", with $how" >&2
    failures=$((failures + 1))
  fi
}

expect_date "February 2001" "SOURCE_DATE_EPOCH of 2001-02-03" SOURCE_DATE_EPOCH=981173106
expect_date "July 1999" "the last commit made on 1999-07-14" \
  GIT_DIR="$(history_made_at "1999-07-14T12:00:00Z")"
((failures == 0))
