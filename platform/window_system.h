#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// The number the window system gives each of the program's requests, rising in the order it
// handles them.
using RequestNumber = std::uint64_t;
// A view that follows every request: where the window system tells no numbers (off X).
constexpr RequestNumber EveryRequest = std::numeric_limits<RequestNumber>::max();

// What the window system shows of the window at one moment, in screen pixels: read whenever it
// tells of a change (the window mapped, reparented, moved or resized, its frame window moved or
// resized, the window manager's frame report changed).
struct WindowView {
  // The last of the program's requests the window system had handled when it told of the
  // change this view was read at: no later request can have brought what the view shows.
  RequestNumber followedRequest = EveryRequest;
  // The client area on the screen; its place is unknown where the window system keeps it to
  // itself (Wayland).
  QRect client;
  bool placeKnown = true;
  // Whether the window is mapped and all its ancestors are: before that, nothing is placed.
  bool viewable = false;
  // The frame the window manager reports (_NET_FRAME_EXTENTS, or the frame the toolkit draws
  // itself off X), if any.
  std::optional<QMargins> reportedFrame;
  // False where the frame is the compositor's to draw, or nobody's, and its size is kept from
  // the window (Wayland, where Qt draws none: a frame drawn by the compositor, or none at all).
  bool frameKnown = true;
  // The frame window a reparenting window manager put the window in (its ancestor right below
  // the root), inside its X border; none where the window is not reparented.
  std::optional<QRect> frameWindow;
  // The X border around what the screen shows of the window: the frame window's, or the
  // window's own where nothing frames it.
  int outerBorder = 0;
  // The screen, against which a frame of absurd size is told apart.
  QSize screen;
  // Whether the desktop holds the window full screen or maximised (_NET_WM_STATE on X, the
  // platform's window state elsewhere): its size is then the state's, no answer to a request.
  bool enlarged = false;
};

// The window system as the window's placement meets it: the requests it makes, in 96-dpi pixels,
// and the scale of the screen. What it shows comes as WindowView, to whoever the implementation
// was given.
class WindowSystem {
 public:
  WindowSystem() = default;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;
  virtual ~WindowSystem() = default;

  // Asks for the window's outer corner, frame included, at Place (NorthWest gravity); the
  // request's number (0 where it has none: every view follows it).
  virtual RequestNumber MoveOuterCorner(QPoint Place) = 0;
  // Asks for the client area's size, as a fixed size; the request's number (0 where it has
  // none: every view follows it).
  virtual RequestNumber ResizeClient(QSize Size) = 0;
  // Lets the window take whatever size the desktop gives it: no size of its own is held until
  // the next ResizeClient.
  virtual void TakeAnySize() = 0;
  // Screen pixels to the 96-dpi pixel.
  virtual qreal DevicePixelRatio() const = 0;
};

}  // namespace platform
