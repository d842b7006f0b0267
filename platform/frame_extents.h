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

// Calls Changed with the frame each time the window manager reports a new one for Window.
void WatchFrameExtents(QWindow& Window, QObject* Owner, std::function<void(QMargins)> Changed);

}  // namespace platform
