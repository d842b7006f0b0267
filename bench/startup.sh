#!/usr/bin/env bash
# Start-up cost of the calculator beside a minimal Qt 6 window, on a private Xvfb with no
# window manager, taking turns: time from exec to the window being mapped, and resident memory
# once shown. FONTCONFIG_FILE, for example, measures both with another set of fonts.
#   bench/startup.sh [runs]   (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
bin=build/default/bin
cmake --build --preset default --target calculator minimal_window time_to_map >/dev/null

# The X server writes its display number to the pipe once it accepts connections.
coproc XVFB { exec sh scripts/xvfb.sh 1 2>/dev/null; }
xvfb=$XVFB_PID
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
read -r display <&"${XVFB[0]}" || { echo "startup.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

"$bin/time_to_map" "$runs" "$bin/minimal_window" "$bin/calculator"
