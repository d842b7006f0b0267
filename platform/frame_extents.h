#pragma once

#include <optional>

#include <QMargins>
#include <QPoint>

class QWindow;

namespace platform {

// The frame the window manager puts around a top-level window (caption bar and borders),
// asked before the window is first mapped: a window manager that follows the EWMH answers
// _NET_REQUEST_FRAME_EXTENTS at once. No frame with no window manager; nothing when the
// window manager does not answer in time or cannot be asked. Off X11, the frame the window
// system's plugin draws itself.
std::optional<QMargins> RequestFrameExtents(QWindow& Window);

// The frame around the mapped window, in screen pixels: what the window manager reports in
// _NET_FRAME_EXTENTS, else what the window tree shows (the frame window a reparenting window
// manager puts it in), else none; nothing while the tree shows a frame that does not yet
// surround the window. Off X11, the frame the window system's plugin draws itself.
std::optional<QMargins> FrameAround(QWindow& Window);

// Where the window's client area is on the screen, in screen pixels; nothing where the window
// system keeps that to itself (Wayland).
std::optional<QPoint> ClientCornerOnScreen(QWindow& Window);

}  // namespace platform
