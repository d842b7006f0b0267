#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <QPoint>
#include <QSize>
#include <qwindowdefs.h>

#include "platform/window_system.h"

struct xcb_connection_t;
struct xcb_screen_t;

namespace platform {

// The X server as one top-level window meets it, on Qt's own connection: the window, the frame
// window a reparenting window manager puts it in, and the atoms of the window manager's
// standards (ICCCM, EWMH). Sizes and places are in screen pixels. Requests are flushed at once;
// where a function waits for the X server's answer, it says so (a round trip).
class X11Window {
 public:
  // Needs: a Qt application. Does: on X, asks for the atoms at once, so that the answer comes
  // while the program goes on with its start. Fails: nullptr where Qt is not on X.
  static std::unique_ptr<X11Window> OnQtConnection();

  explicit X11Window(xcb_connection_t* Connection);
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;
  ~X11Window();

  // Needs: the native window, made but not yet mapped.
  // Does: follows Window from now on, on the screen whose root its tree has, and asks the
  //   window manager for the frame it will put around it where it says it answers that
  //   (the answer comes as a "frame report" change).
  // Waits: three round trips: the window's screen, the atoms (asked for as this was made) and
  //   the features the window manager names.
  void Follow(WId Window);
  bool Following() const;

  // Needs: Follow. Does: asks for the outer corner alone; the window manager takes it by the
  // window's gravity. Returns the request's sequence number on the connection.
  RequestNumber MoveCorner(QPoint Place) const;
  // Needs: Follow. Does: tells the window manager the fixed size (WM_NORMAL_HINTS: minimum =
  //   maximum = Size, NorthWest gravity, the position flags Qt wrote kept, nothing else of
  //   Qt's), then asks for that size alone; the request's sequence number. Waits: one round
  //   trip, for the hints Qt wrote.
  RequestNumber Resize(QSize Size) const;

  // Needs: Follow. Does: what the window system shows now (WindowView), as following the
  //   request the event of the last change told of followed. Waits: one round trip, every request
  //   sent before any reply is read. Fails: an empty part where the server answers nothing for it.
  WindowView View();

  // Does: the change an X event (an xcb_generic_event_t) tells of for the window or its frame
  //   window ("map", "configure", "reparent", "frame map", "frame configure", "frame
  //   reparent", "frame report"), and keeps the sequence number of the last request the
  //   server had handled as it sent the event; at a reparenting, follows the new frame
  //   window. Waits: at a reparenting, one round trip for each level of the window tree up
  //   to the frame window.
  // Fails: nullopt for any other event, and before Follow.
  std::optional<std::string_view> ChangeIn(const void* Event);

 private:
  class Atoms;

  void TakeScreen(int Number, const xcb_screen_t& Screen);
  void RequestFrameReport();
  void FollowFrameWindow();
  RequestNumber Configure(std::uint16_t Mask, int First, int Second) const;
  const char* Named(std::uint32_t Window, const char* OfClient, const char* OfFrame) const;

  xcb_connection_t* connection_;
  std::unique_ptr<Atoms> atoms_;
  std::uint32_t client_ = 0;  // none until followed
  // The screen the window is on, of the display's screens, and the root of its window tree:
  // the first until the window is known.
  int screenNumber_ = 0;
  std::uint32_t root_ = 0;
  QSize screen_;
  std::uint32_t frame_ = 0;  // the window's ancestor right below the root, if not the window
  // The last request the server had handled as it sent the event of the last change told of.
  RequestNumber changeFollowed_ = 0;
};

}  // namespace platform
