#!/usr/bin/env bash
# scripts/lint.sh's check that .clang-tidy's header filter takes in every header, in a scratch
# repository of scripts/lint.sh, the project's .clang-tidy and .clang-format, and headers in
# the program's folders; with one header outside them, lint fails and names it; with none, it
# passes the check and goes on (to ask for the default build, which the scratch tree lacks).
#   lint_drift_test.sh SOURCE_DIR none|one
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
tree=$scratch/tree
mkdir -p "$tree/scripts" "$tree/settings" "$tree/tests/support"
cp "$source_dir/scripts/lint.sh" "$tree/scripts/"
cp "$source_dir/.clang-tidy" "$source_dir/.clang-format" "$tree/"
echo '#pragma once' >"$tree/settings/filtered.h"
echo '#pragma once' >"$tree/tests/support/filtered.h"
[[ $2 == one ]] && mkdir "$tree/elsewhere" && echo '#pragma once' >"$tree/elsewhere/unfiltered.h"
git -C "$tree" init --quiet && git -C "$tree" add --all

status=0
output=$(bash "$tree/scripts/lint.sh" 2>&1) || status=$?
((status != 0)) || fail "lint passed in a tree without a build: $output"
if [[ $2 == one ]]; then
  expect_line "$output" "HeaderFilterRegex misses the headers above"
  expect_line "$output" "$tree/elsewhere/unfiltered.h"
else
  expect_no_line "$output" "HeaderFilterRegex misses"
  expect_line "$output" "compile_commands.json is missing"
fi
echo "lint.sh with $2 header outside the filter: as it should"
