#!/bin/sh
# The one way a private X server is started here, for the end-to-end tests, the start-up
# benchmark and the recorder of window-manager sequences: Xvfb on a display it picks itself,
# whose number it writes to file descriptor FD once it accepts connections. Options after FD go
# to Xvfb as they are, e.g. a second screen: -screen 1 1024x768x24.
#   sh scripts/xvfb.sh FD [Xvfb options]
# -noreset: an X server resets as its last client goes, and drops whatever client is connecting
# at that moment; the program's own look at the display before its window, or one xdotool ending
# as another starts, would be that last client, and xdotool or the program the one dropped
# ("Can't open display").
fd=$1
shift
exec Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset "$@"
