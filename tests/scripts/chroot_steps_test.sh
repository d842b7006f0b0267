#!/usr/bin/env bash
# scripts/chroot-test.sh's steps as its dry run lists them: the run set of scripts/setup.sh is
# installed alone, and the program built from it by the run preset, before anything else is
# installed or built; then the README's test command runs.
#   chroot_steps_test.sh SOURCE_DIR
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
steps=$(CHROOT_DIR=$scratch/chroot DRY_RUN=1 bash "$source_dir/scripts/chroot-test.sh" trixie 2>&1) ||
  fail "the dry run failed: $steps"
[[ ! -e $scratch/chroot ]] || fail "the dry run made $scratch/chroot"

# The steps that install or build, each as "NUMBER: COMMAND", in order.
mapfile -t installs_and_builds < <(grep -nE 'setup\.sh|cmake |test\.sh' <<<"$steps")
((${#installs_and_builds[@]} == 3)) || fail "not three steps that install or build: $steps"
[[ ${installs_and_builds[0]} =~ inside\ bash\ scripts/setup\.sh(\ run)?$ ]] ||
  fail "the first step that installs is not the run set alone: ${installs_and_builds[0]}"
[[ ${installs_and_builds[1]} =~ inside\ cmake\ --preset\ run\ .*cmake\ --build\ --preset\ run$ ]] ||
  fail "the run set is not followed by the run preset's build: ${installs_and_builds[1]}"
[[ ${installs_and_builds[2]} =~ inside\ bash\ scripts/test\.sh$ ]] ||
  fail "the last is not the README's test command: ${installs_and_builds[2]}"
echo "chroot-test.sh: the run set alone, its build, then the test command"
