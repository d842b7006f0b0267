#!/usr/bin/env bash
# Builds the calculator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [[ ! -x build/default/bin/calculator ]]; then
  echo "The window is not built yet: everything else is, in build/default/bin."
  exit 0
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display to show the window on. To run it on a virtual one: xvfb-run -a build/default/bin/calculator"
  exit 1
fi
exec build/default/bin/calculator
