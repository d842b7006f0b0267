#pragma once

#include <QObject>

namespace platform {

// Ends the application's loop at once, with exit code 0, when the desktop session ends
// (SIGTERM or SIGHUP): no window is closed, so no close handler runs. Install it before
// the application object exists, so that every thread the toolkit starts leaves these
// signals to it. Throws std::system_error when the signals cannot be blocked.
void BlockSessionEndSignals();

// Starts watching for them; call once the application object exists. Where no descriptor
// can be had to watch them, they are unblocked again and end the process as by default;
// std::system_error is thrown when they cannot be unblocked.
void EndLoopOnSessionEnd(QObject* Parent);

}  // namespace platform
