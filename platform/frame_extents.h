#pragma once

#include <functional>
#include <optional>

#include <QMargins>

class QObject;
class QWindow;

namespace platform {

// The frame the window manager puts around a top-level window (caption bar and borders),
// asked before the window is first mapped: a window manager that follows the EWMH answers
// _NET_REQUEST_FRAME_EXTENTS at once. No frame with no window manager; nothing when the
// window manager does not answer in time. Off X11 the window system places the window and
// no frame is taken into account.
std::optional<QMargins> RequestFrameExtents(QWindow& Window);

// Calls Reported once, with the first frame the window manager reports for Window. Later
// reports come and go with states the window manager passes through (a full screen has no
// frame) and are not passed on.
void AwaitFrameExtents(QWindow& Window, QObject* Owner, std::function<void(QMargins)> Reported);

}  // namespace platform
