#!/usr/bin/env bash
# Renders the window in both modes into docs/, for the README.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build --preset default --target render_window >/dev/null
# In the classic desktop colour, whatever desktop the script runs under.
XDG_CURRENT_DESKTOP= QT_QPA_PLATFORM=offscreen build/default/bin/render_window docs/window-compact.png docs/window-expanded.png
