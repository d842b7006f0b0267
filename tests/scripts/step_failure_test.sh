#!/usr/bin/env bash
# The stand-ins' bodies are expanded when they run, not here.
# shellcheck disable=SC2016
# A script of the README or of CI, as it is, in a scratch tree where every command it runs
# (another script, cmake, ctest, apt-get...) is a stand-in that writes its call down
# (stand_ins.sh): run once with no failure, it passes; run again with one step failing, or one
# fault planted in what it checks, it exits non-zero, and makes no call after the failed one
# that could hide it (beyond those the script makes on purpose to report what failed).
#   step_failure_test.sh SOURCE_DIR SCRIPT call:TEXT|plant:NAME   (SCRIPT: scripts/test.sh, .ci/run...)
#   (the call whose line holds TEXT fails; or the fault NAME is planted, and where a call meets
#   it, the script stops there as if that call failed)
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
script=$2
failure=$3
work=$scratch/work
tree=$work/tree
later_allowed='^$'  # the calls a script makes after a failure, to report it
environment=()
planted_call=""  # the call that meets the planted fault, where a call does

# Copies files of the source tree into the scratch tree, in their folders.
copy() {
  local file
  for file in "$@"; do
    mkdir -p "$tree/$(dirname "$file")"
    cp "$source_dir/$file" "$tree/$file"
  done
}

# A script of the tree that the script under test runs as "bash scripts/NAME.sh".
script_stand_in() { step_stand_in "$tree/scripts/$1.sh" "bash scripts/$1.sh" "${@:2}"; }

# ---- Each script's scratch tree: prepare_SCRIPT, with PLANT the fault to plant, if any ------
prepare_scripts/test.sh() {
  copy scripts/test.sh scripts/step.sh
  for name in setup lint fuzz reproducible; do script_stand_in "$name"; done
  step_stand_in cmake cmake
  step_stand_in ctest ctest
}

prepare_.ci/run() {
  copy .ci/run scripts/step.sh
  for name in test stress chroot-test; do script_stand_in "$name"; done
}

prepare_scripts/stress.sh() {
  copy scripts/stress.sh
  script_stand_in setup
  step_stand_in cmake cmake
  step_stand_in stress-ng stress-ng 'exec sleep infinity'
  # As ctest answers: -N lists two tests of the label; a round writes their JUnit report, with
  # one of them failed when the round fails, as ctest's exit status then says too. The script
  # starts stress-ng in the background, so a round is written down once stress-ng is.
  local report='while (($# > 0)); do [[ $1 == --output-junit ]] && report=$2; shift; done'
  local cases='<testcase name="t1" status="run"/><testcase name="t2" status="%s"/>'
  step_stand_in ctest ctest \
    "if [[ \$* == *' -N '* ]]; then echo 'Total Tests: 2'; exit 0; fi
$report; printf '<testsuite>$cases</testsuite>' run >\"\$report\"" \
    "[[ \$* != *' -N '* ]] || exit 3
$report; printf '<testsuite>$cases</testsuite>' fail >\"\$report\"; exit 8" \
    "[[ \$* == *' -N '* ]] || $(await_call stress-ng)"
  # Every round runs, failed or not: the summary counts the failures of all.
  later_allowed='^ctest --preset default -L .* --output-junit '
  arguments=(2)
}

prepare_scripts/lint.sh() {
  copy scripts/lint.sh .clang-tidy .clang-format
  mkdir -p "$tree/operations" "$tree/build/default" "$tree/build/fuzz"
  echo 'int Twice(int value) { return 2 * value; }' >"$tree/operations/sample.cpp"
  [[ $PLANT != relative-include ]] || echo '#include "../settings/ini_file.h"' >>"$tree/operations/sample.cpp"
  : >"$tree/build/default/compile_commands.json"
  git -C "$tree" init --quiet && git -C "$tree" add --all
  step_stand_in clang-format clang-format '[[ $1 != --version ]] || echo "clang-format version 0"'
  step_stand_in clang-tidy clang-tidy 'echo "LLVM version 0"'
  step_stand_in run-clang-tidy run-clang-tidy
  step_stand_in cmake cmake
}

prepare_scripts/reproducible.sh() {
  copy scripts/reproducible.sh
  echo "project(stand_in)" >"$tree/CMakeLists.txt"
  # Each build, here and in the copy, named by its umask: the other build has the other one.
  step_stand_in "$tree/scripts/package.sh" 'bash scripts/package.sh under umask $(umask)' \
    'mkdir -p build/package && echo same >build/package/calculator_1.0.0_amd64.deb'
  step_stand_in localedef localedef "$(real_command localedef)"
  environment=(TZ=UTC LC_ALL=C LANG=C)
}

prepare_scripts/package.sh() {
  copy scripts/package.sh
  script_stand_in setup
  step_stand_in cmake cmake '[[ $1 != --preset ]] || mkdir -p "$4"'
  step_stand_in cpack cpack 'echo package >calculator_1.0.0_amd64.deb'
  # As lintian answers: a finding of each kind planted (lintian-error, lintian-warning) is
  # printed as its tag line, and fails the check only where --fail-on names its kind (error
  # when none is given; warning does not imply error).
  step_stand_in lintian lintian '
fail_on=()
while (($# > 1)); do
  case $1 in
    --fail-on) IFS=, read -ra kinds <<<"$2" && fail_on+=("${kinds[@]}") && shift ;;
    --fail-on=*) IFS=, read -ra kinds <<<"${1#*=}" && fail_on+=("${kinds[@]}") ;;
  esac
  shift
done
((${#fail_on[@]} > 0)) || fail_on=(error)
[[ -n $LINTIAN_FINDS ]] || exit 0
kind=${LINTIAN_FINDS:0:1}
echo "${kind^^}: calculator: some-$LINTIAN_FINDS-tag"
[[ " ${fail_on[*]} " != *" $LINTIAN_FINDS "* ]] || exit 2'
  [[ $PLANT != lintian-* ]] || environment=(LINTIAN_FINDS="${PLANT#lintian-}")
  planted_call=lintian
}

prepare_scripts/fuzz.sh() {
  copy scripts/fuzz.sh
  step_stand_in cmake cmake
  for fuzzer in number_text_fuzzer profile_text_fuzzer; do
    step_stand_in "$tree/build/fuzz/bin/$fuzzer" "build/fuzz/bin/$fuzzer"
  done
}

prepare_scripts/run.sh() {
  copy scripts/run.sh
  script_stand_in setup
  step_stand_in cmake cmake
  step_stand_in "$tree/build/run/bin/calculator" build/run/bin/calculator
  environment=(DISPLAY=:0)
}

prepare_scripts/setup.sh() {
  copy scripts/setup.sh
  # Every package installed but cmake.
  stand_in dpkg-query '[[ ${!#} != cmake ]] && printf "install ok installed"'
  stand_in sudo 'exec "$@"'
  step_stand_in apt-cache apt-cache 'printf "%s:\n  Installed: (none)\n  Candidate: 1.0\n" "${!#}"'
  step_stand_in apt-get apt-get
  arguments=(run)
}

prepare_scripts/coverage.sh() {
  copy scripts/coverage.sh
  mkdir -p "$tree/build/coverage"
  script_stand_in setup
  step_stand_in cmake cmake
  step_stand_in ctest ctest
  step_stand_in gcovr gcovr
  # The report is written of what ran, failed tests or not.
  later_allowed='^gcovr '
}

prepare_scripts/chroot-test.sh() {
  copy scripts/chroot-test.sh scripts/step.sh
  git -C "$tree" init --quiet && git -C "$tree" add --all
  # The registry: a mirror in a folder, whose InRelease is missing where it cannot be reached.
  mkdir -p "$work/mirror/dists/trixie"
  [[ $PLANT == unreachable-registry ]] || echo "Suite: trixie" >"$work/mirror/dists/trixie/InRelease"
  stand_in id 'echo 0'
  stand_in umount ''
  stand_in findmnt ''
  step_stand_in mmdebstrap mmdebstrap 'dir=${@: -2:1}; mkdir -p "$dir/usr/bin" "$dir/etc" && : >"$dir/usr/bin/apt-get" && chmod +x "$dir/usr/bin/apt-get"'
  step_stand_in mount mount
  step_stand_in chroot chroot
  step_stand_in git git "$(real_command git)"
  environment=(CHROOT_DIR="$work/chroot" CHROOT_MIRROR="file://$work/mirror/")
  arguments=(trixie)
}

# Runs the script in a fresh scratch tree, with the call that holds Failing failing (none if
# empty) and the fault Plant planted; sets status, output and the calls made.
run_script() {
  rm -rf "$work" "$scratch/bin"
  mkdir -p "$tree" "$scratch/bin"
  environment=() arguments=() planted_call=""
  PLANT=$2 "prepare_$script"
  : >"$CALLS"
  status=0
  output=$(umask 022 && cd "$work" && FAILING_CALL=$1 env "${environment[@]}" \
    bash "$tree/$script" "${arguments[@]}" 2>&1) || status=$?
  # Named as mktemp names them, the scratch folders differ from run to run.
  calls=$(sed -E 's/\.[A-Za-z0-9]{6,}(\/| |$)/.XXXXXX\1/g' "$CALLS")
}

# The calls of the run that passed up to the first that holds Text.
calls_through() {
  grep -Fq -- "$1" <<<"$clean_calls" ||
    fail "$script makes no call that holds \"$1\":"$'\n'"$clean_calls"
  awk -v failing="$1" '{ print } index($0, failing) { exit }' <<<"$clean_calls"
}

declare -F "prepare_$script" >/dev/null || fail "no scratch tree for $script"
run_script "" ""
((status == 0)) || fail "$script failed with no step failing ($status):"$'\n'"$output"
clean_calls=$calls

case $failure in
  call:*)
    failing=${failure#call:}
    run_script "$failing" ""
    through=$(calls_through "$failing")
    ;;
  plant:*)
    run_script "" "${failure#plant:}"
    through=$calls
    # A fault met by a call stops the script there, as that call's failure does.
    [[ -z $planted_call ]] || through=$(calls_through "$planted_call")
    [[ -z $through || $clean_calls == "$through" || $clean_calls == "$through"$'\n'* ]] ||
      fail "the calls are not those of the run that passed:"$'\n'"$calls"$'\n'"(that run's:"$'\n'"$clean_calls)"
    [[ -n $planted_call || $calls != "$clean_calls" ]] ||
      fail "with ${failure#plant:} planted, $script made every call of the run that passed:"$'\n'"$output"
    ;;
  *) fail "no failure $failure" ;;
esac

((status != 0)) || fail "$script exited 0 with $failure:"$'\n'"$output"$'\n'"(calls:"$'\n'"$calls)"
[[ $calls == "$through" || $calls == "$through"$'\n'* ]] ||
  fail "with $failure, the calls up to it are not those of the run that passed:"$'\n'"$calls"
after=${calls#"$through"}
if later=$(grep -Ev -- "$later_allowed" <<<"${after#$'\n'}" | grep .); then
  fail "after $failure, $script went on to:"$'\n'"$later"$'\n'"(all it said: $output)"
fi
echo "$script with $failure: exit status $status, nothing after it; it said:"$'\n'"$output"
