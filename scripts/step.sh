# shellcheck shell=bash
# Named, timed steps for the scripts that run long sequences (.ci/run, scripts/chroot-test.sh).
# - sourced, not run; a step runs its command in the script's own shell, so that `set -e`
#   still stops inside a function the step calls;
# - a failed step ends the script, whose EXIT trap calls report_failed_step: the step's name
#   and how long it had run;
# - DRY_RUN=1: each step named with its command, in order, and none run.
#   step_prefix="CI: "; trap report_failed_step EXIT
#   step "build" cmake --build --preset default

step_prefix=${step_prefix:-}
current_step=""
current_step_started=0

step() {
  current_step=$1
  current_step_started=$SECONDS
  shift
  echo "$step_prefix== $current_step"
  "$@"
  echo "$step_prefix$current_step: $((SECONDS - current_step_started)) s"
  current_step=""
}

if [[ -n ${DRY_RUN:-} ]]; then
  step() { echo "$step_prefix== $1: ${*:2}"; }
fi

report_failed_step() {
  [[ -n "$current_step" ]] || return 0
  echo "${step_prefix}step \"$current_step\" failed after $((SECONDS - current_step_started)) s" >&2
}
