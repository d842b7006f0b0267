#!/usr/bin/env bash
# The stand-ins' bodies are expanded when they run, not here.
# shellcheck disable=SC2016
# scripts/setup.sh's sets, each within the next: on a machine with nothing installed (stand-ins
# for dpkg-query, apt-cache and apt-get, which write down the packages each is asked about),
# every package the smaller set looks up and installs, the larger one does too.
#   setup_sets_test.sh SOURCE_DIR SMALLER LARGER   (run test, test coverage)
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
smaller=$2
larger=$3
export ASKED=$scratch/asked

export UNANSWERED=$scratch/unanswered
: >"$UNANSWERED"

# As dpkg-query -W -f='${Status}' PACKAGE answers for a package dpkg has never heard of. Another
# question would have another answer, which setup.sh would take for a status: it is written
# down, and fails the test.
stand_in dpkg-query '
[[ $# -eq 3 && $1 == -W && $2 == "-f=\${Status}" ]] || { echo "dpkg-query $*" >>"$UNANSWERED"; exit 2; }
echo "dpkg-query $3" >>"$ASKED"
echo "dpkg-query: no packages found matching $3" >&2
exit 1'
stand_in apt-cache '
echo "apt-cache ${!#}" >>"$ASKED"
printf "%s:\n  Installed: (none)\n  Candidate: 1.0\n" "${!#}"'
# The packages of the install that is not simulated: its words after "install", options aside.
stand_in apt-get '
[[ $* == *" install -y "* ]] || exit 0
while [[ $1 != install ]]; do shift; done
for word in "${@:2}"; do [[ $word == -* ]] || echo "apt-get $word" >>"$ASKED"; done'
stand_in sudo 'exec "$@"'

# The packages each command was asked about by setup.sh SET, one "COMMAND PACKAGE" a line.
asked_by() {
  : >"$ASKED"
  output=$(bash "$source_dir/scripts/setup.sh" "$1" 2>&1) || fail "setup.sh $1 failed: $output"
  sort -u "$ASKED"
}
smaller_asks=$(asked_by "$smaller")
larger_asks=$(asked_by "$larger")
[[ ! -s $UNANSWERED ]] || fail "setup.sh asked what the stand-ins do not answer, first:"$'\n'"$(head -n 3 "$UNANSWERED")"
for command in dpkg-query apt-cache apt-get; do
  grep -q "^$command " <<<"$smaller_asks" || fail "setup.sh $smaller asks $command about no package"
done
if missing=$(comm -23 <(echo "$smaller_asks") <(echo "$larger_asks") | grep .); then
  fail "setup.sh $larger leaves out what setup.sh $smaller asks for:"$'\n'"$missing"
fi
echo "setup.sh $larger: every package of setup.sh $smaller, and $(($(wc -l <<<"$larger_asks") - $(wc -l <<<"$smaller_asks"))) more asks"
