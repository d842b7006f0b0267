#!/usr/bin/env bash
# Builds the calculator and starts it. Installs only what building and running it needs;
# the tests and their tools are scripts/test.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake --preset run >/dev/null
# Only the program, which brings its two libraries.
cmake --build --preset run
# The window needs a display: X (on a Wayland desktop, XWayland's), else a Wayland compositor.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display to show the window on. To run it on a virtual one (package xvfb): xvfb-run -a build/run/bin/calculator"
  exit 1
fi
exec build/run/bin/calculator
