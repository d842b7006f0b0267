/*
 * Works out how much room the window's frame takes on each side, from the X server's answers where
 * Qt runs on X11 and from Qt's own frame margins elsewhere. The property the window manager writes
 * is read first; before the window is mapped the code can then ask for it and poll until a
 * deadline, while for a mapped window it falls back to measuring the window tree. The questions go
 * over the connection Qt already holds, and each waits for its reply. An empty optional means the
 * frame is unknown, which differs from margins of zero: no frame.
 */
#include "platform/frame_extents.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// How long a window manager that claims to answer frame requests is given to answer:
// ample for one that does, and short enough not to hold up the start for long.
constexpr auto FrameAnswerTimeout = 500ms;
constexpr auto FrameAnswerPoll = 1ms;

// _NET_FRAME_EXTENTS: four 32-bit values, left, right, top, bottom.
constexpr std::uint32_t ExtentCount = 4;

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// Takes ownership of a reply, which xcb allocates with malloc; a failed request gives null, which
// callers test for and which is never passed to free.
template <typename Reply>
ReplyPointer<Reply> Owned(Reply* Raw) {
  return ReplyPointer<Reply>(Raw, &std::free);
}

// Null where Qt does not run on X11, which callers take as the sign to ask Qt instead. The
// connection stays Qt's and must not be closed here.
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 == nullptr ? nullptr : x11->connection();
}

// Costs one round trip per call. The 0 has the server create a name it does not know yet, so
// XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t Atom(xcb_connection_t* Connection, std::string_view Name) {
  auto reply = Owned(xcb_intern_atom_reply(
      Connection,
      xcb_intern_atom(Connection, 0, static_cast<std::uint16_t>(Name.size()), Name.data()),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<std::vector<std::uint32_t>> PropertyValues(xcb_connection_t* Connection,
                                                         xcb_window_t Window, xcb_atom_t Property,
                                                         xcb_atom_t Type) {
  // Counted in 32-bit units, as the request wants it: at most 4096 bytes are read.
  constexpr std::uint32_t MaxValues = 1024;
  auto reply = Owned(xcb_get_property_reply(
      Connection, xcb_get_property(Connection, 0, Window, Property, Type, 0, MaxValues), nullptr));
  // A property that is not set comes back with no type and format 0, so it ends here as nothing,
  // as does one of another type.
  if (!reply || reply->format != 32 || reply->type != Type) return std::nullopt;
  auto const* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 16 bytes make four values. They are copied, since the reply is freed
  // on return.
  return std::vector<std::uint32_t>(values,
                                    values + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_window_t RootOf(xcb_connection_t* Connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
}

// Each side is rounded by itself: at a ratio of 1.5, a top of 25 becomes 37.5 and then 38.
QMargins ScreenPixels(QMargins Margins, qreal DevicePixelRatio) {
  auto const scaled = [DevicePixelRatio](int Length) { return qRound(Length * DevicePixelRatio); };
  return {scaled(Margins.left()), scaled(Margins.top()), scaled(Margins.right()),
          scaled(Margins.bottom())};
}

// Whether a window manager runs: it alone redirects the root window's children.
bool WindowManagerRuns(xcb_connection_t* Connection) {
  // all_event_masks joins what every client has selected on the root, so another client's redirect
  // shows up here.
  auto const attributes = Owned(xcb_get_window_attributes_reply(
      Connection, xcb_get_window_attributes(Connection, RootOf(Connection)), nullptr));
  return attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

// Whether a window manager that follows the EWMH runs: its check window names itself.
bool EwmhWindowManagerRuns(xcb_connection_t* Connection) {
  xcb_atom_t const check = Atom(Connection, "_NET_SUPPORTING_WM_CHECK");
  auto const fromRoot = PropertyValues(Connection, RootOf(Connection), check, XCB_ATOM_WINDOW);
  if (!fromRoot || fromRoot->empty()) return false;
  // The second read guards against a property left on the root by a window manager that has gone:
  // its window no longer exists or no longer names itself.
  auto const fromChild = PropertyValues(Connection, fromRoot->front(), check, XCB_ATOM_WINDOW);
  return fromChild && !fromChild->empty() && fromChild->front() == fromRoot->front();
}

bool WindowManagerSupports(xcb_connection_t* Connection, xcb_atom_t Feature) {
  auto const supported = PropertyValues(Connection, RootOf(Connection),
                                        Atom(Connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  // An unreadable list counts as no support.
  return supported && std::find(supported->begin(), supported->end(), Feature) != supported->end();
}

std::optional<QMargins> ReadFrameExtents(xcb_connection_t* Connection, xcb_window_t Window,
                                         xcb_atom_t Extents) {
  auto const values = PropertyValues(Connection, Window, Extents, XCB_ATOM_CARDINAL);
  if (!values || values->size() != ExtentCount) return std::nullopt;
  auto const& v = *values;
  // The property's order differs from that of QMargins, which takes left, top, right, bottom: the
  // values 1, 2, 24, 3 become left 1, top 24, right 2, bottom 3.
  return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                  static_cast<int>(v[3]));
}

void SendFrameRequest(xcb_connection_t* Connection, xcb_window_t Window) {
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  // Names the window asked about; the message itself goes to the root, where the event mask below
  // lets the window manager receive it.
  request.window = Window;
  request.type = Atom(Connection, "_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(Connection, 0, RootOf(Connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(Connection);
}

// Where the window's own area is on the screen.
std::optional<QPoint> ClientCorner(xcb_connection_t* Connection, xcb_window_t Window) {
  auto const place = Owned(xcb_translate_coordinates_reply(
      Connection, xcb_translate_coordinates(Connection, Window, RootOf(Connection), 0, 0),
      nullptr));
  if (!place) return std::nullopt;
  return QPoint(place->dst_x, place->dst_y);
}

// The frame a reparenting window manager puts the window in, as the window tree shows it: the
// window's ancestor below the root, border included, around the window's own area. None where
// the window is not reparented; nothing while the frame does not yet surround the window (a
// window manager may reparent into a frame it has yet to size and place).
std::optional<QMargins> FrameFromWindowTree(xcb_connection_t* Connection, xcb_window_t Window) {
  // Climbs one parent at a time, a round trip each, because a window manager may nest several
  // windows between the frame and the client.
  xcb_window_t topLevel = Window;
  for (;;) {
    auto const tree =
        Owned(xcb_query_tree_reply(Connection, xcb_query_tree(Connection, topLevel), nullptr));
    if (!tree) return std::nullopt;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
    topLevel = tree->parent;
  }
  if (topLevel == Window) return QMargins();
  auto const frame =
      Owned(xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, topLevel), nullptr));
  auto const client =
      Owned(xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Window), nullptr));
  auto const corner = ClientCorner(Connection, Window);
  if (!frame || !client || !corner) return std::nullopt;
  // X gives a window's width without its border and its position as the border's outer corner, so
  // both borders add to the size. A borderless frame 802 by 626 at (100, 50), around a client 800
  // by 600 at (101, 75), gives left 1, top 25, right 802 - 800 - 1 = 1 and bottom 626 - 600 - 25 =
  // 1.
  int const border = 2 * frame->border_width;
  int const left = corner->x() - frame->x;
  int const top = corner->y() - frame->y;
  QMargins const margins(left, top, frame->width + border - client->width - left,
                         frame->height + border - client->height - top);
  // One negative side is enough to reject the measurement, as the client then sticks out of the
  // frame.
  bool const surrounds =
      margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
  return surrounds ? std::optional(margins) : std::nullopt;
}

}  // namespace

std::optional<QMargins> RequestFrameExtents(QWindow& Window) {
  xcb_connection_t* const connection = X11Connection();
  if (connection == nullptr) return FrameAround(Window);
  if (!EwmhWindowManagerRuns(connection)) {
    if (WindowManagerRuns(connection)) return std::nullopt;  // it frames, but tells nobody how
    return QMargins();
  }
  // winId creates the native window if there is none yet, so the property and the request have a
  // window to refer to before it is mapped.
  auto const window = static_cast<xcb_window_t>(Window.winId());
  xcb_atom_t const extents = Atom(connection, "_NET_FRAME_EXTENTS");
  // An answer that is already there saves the request and the wait.
  if (auto const known = ReadFrameExtents(connection, window, extents)) return known;
  // Without this test, a window manager that ignores the request would cost the whole timeout.
  if (!WindowManagerSupports(connection, Atom(connection, "_NET_REQUEST_FRAME_EXTENTS")))
    return std::nullopt;
  SendFrameRequest(connection, window);
  auto const deadline = std::chrono::steady_clock::now() + FrameAnswerTimeout;
  // The answer arrives as the property itself, so it is read again and again without an event
  // loop. The first read comes before any sleep, and the steady clock keeps changes of the system
  // time out of the deadline.
  do {
    if (auto const answer = ReadFrameExtents(connection, window, extents)) return answer;
    std::this_thread::sleep_for(FrameAnswerPoll);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

std::optional<QMargins> FrameAround(QWindow& Window) {
  xcb_connection_t* const connection = X11Connection();
  // Qt counts margins in device-independent pixels, whereas the X11 paths below give screen pixels
  // already.
  if (connection == nullptr) return ScreenPixels(Window.frameMargins(), Window.devicePixelRatio());
  auto const window = static_cast<xcb_window_t>(Window.winId());
  // The window manager's own report comes before the measured tree, which shows no frame for a
  // window that is not reparented.
  if (auto const reported =
          ReadFrameExtents(connection, window, Atom(connection, "_NET_FRAME_EXTENTS")))
    return reported;
  return FrameFromWindowTree(connection, window);
}

std::optional<QPoint> ClientCornerOnScreen(QWindow& Window) {
  xcb_connection_t* const connection = X11Connection();
  if (connection == nullptr) return std::nullopt;
  return ClientCorner(connection, static_cast<xcb_window_t>(Window.winId()));
}

}  // namespace platform
