#!/usr/bin/env bash
# Builds the calculator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
# Only the program, which brings its two libraries: tests and benchmarks are for scripts/test.sh.
cmake --build --preset default --target calculator
# The window needs a display: X (on a Wayland desktop, XWayland's), else a Wayland compositor.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display to show the window on. To run it on a virtual one: xvfb-run -a build/default/bin/calculator"
  exit 1
fi
exec build/default/bin/calculator
