#!/bin/sh
# The one way a private X server is started here (the window system's tests, the end-to-end
# tests, the start-up benchmark, the recorder of window-manager sequences).
#   sh scripts/xvfb.sh FD [Xvfb options, e.g. a second screen: -screen 1 1024x768x24]
# - does: Xvfb on a display it picks itself, whose number it writes to FD once it accepts
#   connections.
# - -noreset: an X server resets as its last client goes, dropping a client that connects at
#   that moment ("Can't open display") and what was set on its root window. The clients of a
#   test come and go one after another (each xdotool, the program, a window manager), and any
#   of them may be the last for a moment.
fd=$1
shift
exec Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset "$@"
