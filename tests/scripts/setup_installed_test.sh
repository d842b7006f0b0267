#!/usr/bin/env bash
# The stand-ins' bodies are expanded when they run, not here.
# shellcheck disable=SC2016
# scripts/setup.sh's test set, run where the tests run: the README's test command has just
# installed it, so each package it names is one dpkg has installed by that name, and setup.sh
# asks apt-get for nothing (a stand-in that refuses every call). A name this release does not
# have, or one misspelt, is not installed and fails the test.
#   setup_installed_test.sh SOURCE_DIR
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
for command in apt-get sudo; do
  stand_in "$command" "echo \"$command \$*\" >>\"\$CALLS\"; exit 3"
done
: >"$CALLS"
said=$(bash "$source_dir/scripts/setup.sh" test 2>&1) ||
  fail "setup.sh test failed where the tests run:"$'\n'"$said"$'\n'"(it asked: $(cat "$CALLS"))"
[[ ! -s $CALLS ]] || fail "setup.sh test asked apt-get where every package is installed:"$'\n'"$(cat "$CALLS")"
echo "setup.sh test finds every package it names installed"
