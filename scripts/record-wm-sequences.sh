#!/usr/bin/env bash
# Records, under each window manager at hand, what the window is shown at its start, into
# tests/window/wm_sequences/NAME.txt for the placement's unit table:
#   bash scripts/record-wm-sequences.sh [NAME...]     (default: every one below)
# Each runs on a private Xvfb of its own. Window managers that are not installed are skipped
# (fluxbox, icewm and jwm are not among the test packages).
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

for name in "${@:-${!managers[@]}}"; do
  if [[ ${managers[$name]} != "-" ]] && ! command -v "${managers[$name]%% *}" >/dev/null; then
    echo "$name: not installed, skipped" >&2
    continue
  fi
  if [[ $name == *xft_dpi_144 ]] && ! command -v xprop >/dev/null; then
    echo "$name: xprop (package x11-utils) sets the resource, not installed: skipped" >&2
    continue
  fi
  record "$name"
  echo "$name: $out/$name.txt" >&2
done
