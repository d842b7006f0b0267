#!/usr/bin/env bash
# Records, under each window manager at hand, what the window is shown at its start, into
# tests/window/wm_sequences/NAME.txt for the placement's unit table:
#   bash scripts/record-wm-sequences.sh [NAME...]     (default: every one below)
# Each runs on a private Xvfb of its own. Window managers that are not installed are skipped,
# and the Debian packages that bring them are named with the command that installs them:
# fluxbox, icewm and jwm are not among the test packages (scripts/setup.sh test), though
# Debian 12 and 13 both have them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build --preset default --target record_wm_sequence >/dev/null
recorder=build/default/bin/record_wm_sequence
out=tests/window/wm_sequences

# NAME, then the window manager's command ("-" for none), then the scaling.
declare -A managers=(
  [none]="-" [openbox]="openbox --sm-disable" [metacity]="metacity --sm-disable" [twm]="twm"
  [i3]="i3 -c tests/e2e/i3.config" [fluxbox]="fluxbox" [icewm]="icewm" [jwm]="jwm"
  [openbox_qt_scale_factor_2]="openbox --sm-disable" [metacity_xft_dpi_144]="metacity --sm-disable"
)

record() {
  local name=$1 manager=${managers[$1]}
  coproc XVFB { exec sh scripts/xvfb.sh 1 2>/dev/null; }
  local server=$XVFB_PID number
  read -r number <&"${XVFB[0]}"
  export DISPLAY=":$number"
  local wm=""
  if [[ $manager != "-" ]]; then
    $manager >/dev/null 2>&1 &
    wm=$!
    sleep 1  # the window manager takes the screen
  fi
  if [[ $name == *xft_dpi_144 ]]; then
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi:\t144\n'
  fi
  local scale=(env)
  if [[ $name == *qt_scale_factor_2 ]]; then scale=(env QT_SCALE_FACTOR=2); fi
  {
    echo "# $name: what the window was shown at its start (scripts/record-wm-sequences.sh)"
    "${scale[@]}" "$recorder"
  } > "$out/$name.txt"
  if [[ -n $wm ]]; then kill "$wm"; fi
  kill "$server"
  wait 2>/dev/null || true
}

# The Debian package of each command a recording runs.
declare -A packages=(
  [openbox]=openbox [metacity]=metacity [twm]=twm [i3]=i3-wm [fluxbox]=fluxbox [icewm]=icewm
  [jwm]=jwm [xprop]=x11-utils
)

# The commands a recording needs that are not installed.
missing_commands() {
  local name=$1 manager=${managers[$1]}
  if [[ $manager != "-" ]] && ! command -v "${manager%% *}" >/dev/null; then echo "${manager%% *}"; fi
  if [[ $name == *xft_dpi_144 ]] && ! command -v xprop >/dev/null; then echo xprop; fi
}

to_install=()
for name in "${@:-${!managers[@]}}"; do
  mapfile -t missing < <(missing_commands "$name")
  if ((${#missing[@]} > 0)); then
    echo "$name: skipped, ${missing[*]} not installed" >&2
    for command in "${missing[@]}"; do to_install+=("${packages[$command]}"); done
    continue
  fi
  record "$name"
  echo "$name: $out/$name.txt" >&2
done
if ((${#to_install[@]} > 0)); then
  mapfile -t to_install < <(printf '%s\n' "${to_install[@]}" | sort -u)
  echo "to record those too: sudo apt-get install ${to_install[*]}, then run this again" >&2
fi
