#!/usr/bin/env bash
# The stand-ins' bodies are expanded when they run, not here.
# shellcheck disable=SC2016
# scripts/setup.sh against stand-ins for dpkg-query, apt-cache and apt-get: every package is
# installed but cmake, whose status the case gives; only a package dpkg calls installed is
# counted so, and the others are installed (by the apt-get stand-in, which records it). The
# run set, which holds cmake, keeps the test set's own steps out of it.
#   setup_test.sh SOURCE_DIR installed|config-files|half-installed|missing
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
case $2 in
  installed) status="install ok installed" ;;
  config-files) status="deinstall ok config-files" ;;
  half-installed) status="install reinstreq half-installed" ;;
  missing) status="" ;;
  *) fail "no case $2" ;;
esac
export CMAKE_STATUS=$status APT_LOG=$scratch/apt.log
: >"$APT_LOG"

# As dpkg-query -W -f='${Status}' PACKAGE answers: nothing and status 1 for a package dpkg
# has never heard of.
stand_in dpkg-query '
package=${!#}
if [[ $package != cmake ]]; then printf "install ok installed"; exit 0; fi
[[ -n $CMAKE_STATUS ]] || { echo "dpkg-query: no packages found matching $package" >&2; exit 1; }
printf "%s" "$CMAKE_STATUS"'
stand_in apt-cache 'printf "%s:\n  Installed: (none)\n  Candidate: 1.0\n" "${!#}"'
stand_in apt-get 'echo "$*" >>"$APT_LOG"'
stand_in sudo 'exec "$@"'

output=$(bash "$source_dir/scripts/setup.sh" run 2>&1) || fail "setup.sh failed: $output"
installs=$(grep -E ' install -y ' "$APT_LOG" || true)
if [[ $2 == installed ]]; then
  [[ -z $installs ]] || fail "installed although dpkg says every package is: $installs"
else
  expect_line "$installs" "install -y --no-install-recommends cmake"
  [[ $(wc -w <<<"${installs##*--no-install-recommends}") -eq 1 ]] ||
    fail "installs more than cmake: $installs"
  expect_line "$output" "Installing: cmake"
fi
echo "setup.sh with cmake $2: as dpkg says"
