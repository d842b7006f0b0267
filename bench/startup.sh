#!/usr/bin/env bash
# Start-up cost of the calculator beside a minimal Qt 6 window, on a private Xvfb with no
# window manager: time from exec to the window being mapped, and resident memory once shown.
#   bench/startup.sh [runs]   (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
bin=build/default/bin
cmake --build --preset default --target calculator minimal_window time_to_map >/dev/null

display=90
while [[ -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [[ -S /tmp/.X11-unix/X$display ]] && break; sleep 0.05; done
export DISPLAY=":$display"

"$bin/time_to_map" "$runs" "$bin/minimal_window"
"$bin/time_to_map" "$runs" "$bin/calculator"
