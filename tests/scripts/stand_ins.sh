# shellcheck shell=bash
# What the scripts' tests share: a scratch folder removed when the test ends, commands that
# stand in for the system's own on the PATH (or for a script's steps, writing each call down
# and failing where a test says), and the checks of what a script said.
#   source stand_ins.sh; stand_in dpkg-query 'echo "install ok installed"'
set -euo pipefail

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
export PATH="$scratch/bin:$PATH"

# Puts a command named Name first on the PATH that runs Body (bash).
stand_in() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$scratch/bin/$1"
  chmod +x "$scratch/bin/$1"
}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Fails unless Text holds a line with Fixed (a fixed string).
expect_line() {
  grep -Fq -- "$2" <<<"$1" || fail "no line with \"$2\" in:"$'\n'"$1"
}

expect_no_line() {
  ! grep -Fq -- "$2" <<<"$1" || fail "a line with \"$2\" in:"$'\n'"$1"
}

# ---- Steps: stand-ins that write down each call, and fail where a test says ---------------
# Each call is a line "NAME ARGUMENTS" in $CALLS; a call whose line holds $FAILING_CALL fails
# as its command does, by default with status 3.
export CALLS=$scratch/calls FAILING_CALL=""

# step_stand_in FILE NAME [BODY [BODY WHEN FAILING [BEFORE]]]
# - FILE: a path, or a command's name, put first on the PATH;
# - NAME: how the call is written down, expanded as the stand-in runs ("$(umask)");
# - BODY: what the call does when it does not fail (the real command: real_command NAME);
# - BEFORE: what the call waits for before it is written down (a call made in the background).
step_stand_in() {
  local file=$1
  [[ $file == */* ]] || file=$scratch/bin/$1
  mkdir -p "$(dirname "$file")"
  # shellcheck disable=SC2016 # expanded by the stand-in as it runs
  printf '#!/usr/bin/env bash\n%s\ncall="%s${*:+ $*}"\necho "$call" >>"$CALLS"\n' "${5:-}" "$2" >"$file"
  # shellcheck disable=SC2016
  printf 'if [[ -n $FAILING_CALL && $call == *"$FAILING_CALL"* ]]; then\n%s\nfi\n%s\n' \
    "${4:-exit 3}" "${3:-}" >>"$file"
  chmod +x "$file"
}

# What a stand-in runs to wait until a call whose line starts with Start is written down: a
# call made in the background, whose place among the calls is otherwise the scheduler's.
# Bounded by the tests' own five seconds; then the call goes on, and the calls show what is
# missing.
await_call() {
  echo "for ((tries = 0; tries < 500; tries++)); do grep -q '^$1' \"\$CALLS\" && break; sleep 0.01; done"
}

# The body of a stand-in that runs the system's own Command, from the PATH past the stand-ins.
real_command() {
  echo "PATH=\${PATH#\"$scratch/bin:\"} exec $1 \"\$@\""
}
