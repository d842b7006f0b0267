#include "platform/qt_window_system.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

namespace platform {
namespace {

constexpr std::uint8_t EventTypeMask = 0x7f;  // the top bit marks an event sent by a client
constexpr std::uint32_t PositionFlags =
    XCB_ICCCM_SIZE_HINT_US_POSITION | XCB_ICCCM_SIZE_HINT_P_POSITION;

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> Owned(Reply* Raw) {
  return ReplyPointer<Reply>(Raw, &std::free);
}

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 == nullptr ? nullptr : x11->connection();
}

QSize ScreenPixels(QSize Size, qreal Ratio) { return (QSizeF(Size) * Ratio).toSize(); }

// The atoms of the window manager's standards: asked for when made, and read when first named,
// so that the X server's answer comes while the program goes on with its start.
class WindowManagerAtoms {
 public:
  explicit WindowManagerAtoms(xcb_connection_t* Connection)
      : asked_(xcb_ewmh_init_atoms(Connection, &ewmh_)) {
    xcb_flush(Connection);
  }
  WindowManagerAtoms(const WindowManagerAtoms&) = delete;
  WindowManagerAtoms& operator=(const WindowManagerAtoms&) = delete;
  ~WindowManagerAtoms() {
    if (Named() != nullptr) xcb_ewmh_connection_wipe(&ewmh_);
  }

  // The atoms and the screens they are for; nullptr where the X server named none, as on a
  // connection it has closed (what the library held for them is then freed already).
  xcb_ewmh_connection_t* Named() {
    if (asked_ != nullptr) {
      named_ = xcb_ewmh_init_atoms_replies(&ewmh_, std::exchange(asked_, nullptr), nullptr) != 0;
    }
    return named_ ? &ewmh_ : nullptr;
  }

 private:
  xcb_ewmh_connection_t ewmh_{};
  xcb_intern_atom_cookie_t* asked_;  // the answers still to read, until they are read
  bool named_ = false;
};

}  // namespace

// The X server as the window meets it: its connection (Qt's), the window, the frame window a
// reparenting window manager put it in, and the atoms of the window manager's standards.
struct QtWindowSystem::X11 {
  xcb_connection_t* connection;
  xcb_window_t client = XCB_WINDOW_NONE;
  // The screen the window is on, of the display's screens, and the root of its window tree:
  // the first until the window is known.
  int screenNumber = 0;
  xcb_window_t root = XCB_WINDOW_NONE;
  QSize screen;
  xcb_window_t frame = XCB_WINDOW_NONE;  // the window's ancestor right below the root
  WindowManagerAtoms atoms;

  explicit X11(xcb_connection_t* Connection) : connection(Connection), atoms(Connection) {
    TakeScreen(0, *xcb_setup_roots_iterator(xcb_get_setup(connection)).data);
  }

  // Follows Window from now on, on the screen the X server says its tree has for root: the one
  // Qt opened, whichever of the display's screens that is.
  void Follow(xcb_window_t Window) {
    client = Window;
    auto const geometry =
        Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, client), nullptr));
    if (!geometry) return;
    int number = 0;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem > 0;
         xcb_screen_next(&screens), ++number) {
      if (screens.data->root == geometry->root) TakeScreen(number, *screens.data);
    }
  }

  void TakeScreen(int Number, const xcb_screen_t& Screen) {
    screenNumber = Number;
    root = Screen.root;
    screen = QSize(Screen.width_in_pixels, Screen.height_in_pixels);
  }

  // A configure request of the window's own: the values in the order of the mask's bits.
  void Configure(std::uint16_t Mask, int First, int Second) const {
    std::array<std::uint32_t, 2> const values = {static_cast<std::uint32_t>(First),
                                                 static_cast<std::uint32_t>(Second)};
    xcb_configure_window(connection, client, Mask, values.data());
    xcb_flush(connection);
  }

  // Tells the window manager the window's new fixed size in WM_NORMAL_HINTS, and that it is to
  // keep the outer corner where it is (NorthWest gravity). Of the hints Qt wrote only the
  // position flags stay, which tell a window manager yet to map the window that its place is
  // asked for; nothing else of Qt's (its gravity, the limits of an earlier size) lingers.
  void FixSize(QSize Size) const {
    xcb_size_hints_t written{};
    xcb_icccm_get_wm_normal_hints_reply(
        connection, xcb_icccm_get_wm_normal_hints(connection, client), &written, nullptr);
    xcb_size_hints_t hints{};
    hints.flags = written.flags & PositionFlags;
    hints.x = written.x;
    hints.y = written.y;
    xcb_icccm_size_hints_set_min_size(&hints, Size.width(), Size.height());
    xcb_icccm_size_hints_set_max_size(&hints, Size.width(), Size.height());
    xcb_icccm_size_hints_set_win_gravity(&hints, XCB_GRAVITY_NORTH_WEST);
    xcb_icccm_set_wm_normal_hints(connection, client, &hints);
  }

  // Asks the window manager for the frame it will put around the window, where it says it
  // answers such a request; its answer arrives as a change of the frame report.
  void RequestFrameReport() {
    xcb_ewmh_connection_t* const ewmh = atoms.Named();
    if (ewmh == nullptr) return;
    xcb_ewmh_get_atoms_reply_t supported{};
    if (xcb_ewmh_get_supported_reply(ewmh, xcb_ewmh_get_supported(ewmh, screenNumber), &supported,
                                     nullptr) == 0)
      return;
    std::span<const xcb_atom_t> const features(supported.atoms, supported.atoms_len);
    bool const answers =
        std::ranges::find(features, ewmh->_NET_REQUEST_FRAME_EXTENTS) != features.end();
    xcb_ewmh_get_atoms_reply_wipe(&supported);
    if (!answers) return;
    xcb_ewmh_request_frame_extents(ewmh, screenNumber, client);
    xcb_flush(connection);
  }

  // Follows the frame window the window is in now, after a reparenting: its moves and resizes
  // are the frame's, and they reach the window only where the window manager says so. Each
  // level of the window tree is one round trip.
  void FollowFrameWindow() {
    xcb_window_t topLevel = client;
    for (;;) {
      auto const tree =
          Owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, topLevel), nullptr));
      if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
      topLevel = tree->parent;
    }
    xcb_window_t const newFrame = topLevel == client ? xcb_window_t{XCB_WINDOW_NONE} : topLevel;
    if (newFrame == frame) return;
    frame = newFrame;
    if (frame == XCB_WINDOW_NONE) return;
    std::uint32_t const mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, frame, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
  }

  // A window's area inside its X border on the screen, and that border's width: asked for, then
  // read once everything else of the view has been asked for too.
  struct PlaceCookies {
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t place;
  };
  PlaceCookies AskWhere(xcb_window_t Window) const {
    return {xcb_get_geometry(connection, Window),
            xcb_translate_coordinates(connection, Window, root, 0, 0)};
  }
  std::optional<std::pair<QRect, int>> Where(PlaceCookies Cookies) const {
    auto const geometry = Owned(xcb_get_geometry_reply(connection, Cookies.geometry, nullptr));
    auto const place = Owned(xcb_translate_coordinates_reply(connection, Cookies.place, nullptr));
    if (!geometry || !place) return std::nullopt;
    return std::pair(QRect(place->dst_x, place->dst_y, geometry->width, geometry->height),
                     static_cast<int>(geometry->border_width));
  }

  std::optional<QMargins> FrameReport(std::optional<xcb_get_property_cookie_t> Cookie) {
    xcb_ewmh_connection_t* const ewmh = atoms.Named();
    xcb_ewmh_get_extents_reply_t extents{};
    if (!Cookie || ewmh == nullptr ||
        xcb_ewmh_get_frame_extents_reply(ewmh, *Cookie, &extents, nullptr) == 0)
      return std::nullopt;
    auto const length = [](std::uint32_t Value) { return static_cast<int>(Value); };
    return QMargins(length(extents.left), length(extents.top), length(extents.right),
                    length(extents.bottom));
  }

  // What the window system shows now, in one round trip: every request is sent before any
  // reply is read.
  WindowView View() {
    auto const stateCookie = xcb_get_window_attributes(connection, client);
    PlaceCookies const clientCookies = AskWhere(client);
    xcb_ewmh_connection_t* const ewmh = atoms.Named();
    auto const reportCookie =
        ewmh == nullptr ? std::nullopt : std::optional(xcb_ewmh_get_frame_extents(ewmh, client));
    std::optional<PlaceCookies> const frameCookies =
        frame == XCB_WINDOW_NONE ? std::nullopt : std::optional(AskWhere(frame));

    WindowView view;
    view.screen = screen;
    auto const state = Owned(xcb_get_window_attributes_reply(connection, stateCookie, nullptr));
    view.viewable = state && state->map_state == XCB_MAP_STATE_VIEWABLE;
    auto const clientArea = Where(clientCookies);
    if (clientArea) view.client = clientArea->first;
    view.reportedFrame = FrameReport(reportCookie);
    if (!frameCookies) {
      // Where nothing frames the window, its own X border is what surrounds it.
      if (clientArea) view.outerBorder = clientArea->second;
    } else if (auto const area = Where(*frameCookies)) {
      view.frameWindow = area->first;
      view.outerBorder = area->second;
    }
    return view;
  }

  // The change an X event tells of, for the window or its frame window; nullptr for any other.
  const char* ChangeIn(const xcb_generic_event_t& Event) {
    switch (Event.response_type & EventTypeMask) {
      case XCB_PROPERTY_NOTIFY: {
        auto const& property = reinterpret_cast<const xcb_property_notify_event_t&>(Event);
        xcb_ewmh_connection_t* const ewmh = atoms.Named();
        return property.window == client && ewmh != nullptr &&
                       property.atom == ewmh->_NET_FRAME_EXTENTS
                   ? "frame report"
                   : nullptr;
      }
      case XCB_CONFIGURE_NOTIFY: {
        auto const& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(Event);
        if (configure.event != configure.window) return nullptr;
        if (configure.window == client) return "configure";
        return configure.window == frame && frame != XCB_WINDOW_NONE ? "frame configure" : nullptr;
      }
      case XCB_REPARENT_NOTIFY: {
        auto const& reparent = reinterpret_cast<const xcb_reparent_notify_event_t&>(Event);
        if (reparent.event != reparent.window) return nullptr;
        if (reparent.window == client) return "reparent";
        return reparent.window == frame && frame != XCB_WINDOW_NONE ? "frame reparent" : nullptr;
      }
      case XCB_MAP_NOTIFY: {
        auto const& map = reinterpret_cast<const xcb_map_notify_event_t&>(Event);
        if (map.window == client) return "map";
        return map.window == frame && frame != XCB_WINDOW_NONE ? "frame map" : nullptr;
      }
      default:
        return nullptr;
    }
  }
};

QtWindowSystem::QtWindowSystem(QWidget& Window, ViewSink Sink)
    : window_(Window), sink_(std::move(Sink)) {
  if (xcb_connection_t* const connection = X11Connection()) {
    x11_ = std::make_unique<X11>(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  window_.installEventFilter(this);
}

QtWindowSystem::~QtWindowSystem() {
  if (x11_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Before the native window exists, Qt's frame-inclusive position: it asks with NorthWest gravity
// as it creates the window. After, the request is the X server's own, a position alone, which the
// window manager takes by the gravity Qt gave: Qt would send it with a size and a place of its
// own reckoning.
void QtWindowSystem::MoveOuterCorner(QPoint Place) {
  if (!x11_ || window_.internalWinId() == 0) {
    window_.move(Place);
    return;
  }
  QPoint const screen = (QPointF(Place) * DevicePixelRatio()).toPoint();
  x11_->Configure(XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, screen.x(), screen.y());
}

// Before the native window exists, the fixed size Qt creates it with. After, on X, a size alone
// in the X server's own request, so that the window manager keeps the corner by the window's
// gravity (Qt would send a place with it). The window manager is told the new fixed size first
// (a size range in between would change some frames: a resize grip).
void QtWindowSystem::ResizeClient(QSize Size) {
  if (askedSize_ == Size) return;
  askedSize_ = Size;
  if (!x11_ || window_.internalWinId() == 0) {
    window_.setFixedSize(Size);
    return;
  }
  QSize const screen = ScreenPixels(Size, DevicePixelRatio());
  x11_->FixSize(screen);
  x11_->Configure(XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, screen.width(),
                  screen.height());
}

// Once Qt has taken the size asked for from the X server, Qt's own limits follow, so that the
// hints Qt writes of itself hold that size too; a size the window manager chose is never made
// the window's own. From screen pixels back to 96-dpi pixels, at a scale of 1 or more, the size
// Qt takes is the size asked for, to the pixel.
void QtWindowSystem::FollowAskedSize() {
  QSize const taken = window_.size();
  if (taken != askedSize_) return;
  if (window_.minimumSize() != taken || window_.maximumSize() != taken) window_.setFixedSize(taken);
}

qreal QtWindowSystem::DevicePixelRatio() const { return window_.devicePixelRatioF(); }

// The native window exists from the show on, before it is mapped: on X the frame report is asked
// for then.
void QtWindowSystem::BeforeFirstMap() {
  x11_->Follow(static_cast<xcb_window_t>(window_.winId()));
  x11_->RequestFrameReport();
}

// Off X the platform knows the frame it draws once it has made the window visible, within the show
// and before the window system has asked for a first frame: the client size it leaves is asked
// for then, as a window of a fixed size asks for its own. Asked for as the first frame is drawn, a
// size of the window's own would go with the first configuration's geometry, which a compositor
// takes for a geometry outside the buffer. From then on Qt tells of the window's changes.
void QtWindowSystem::BeforeFirstFrame() {
  if (QWindow* const handle = window_.windowHandle()) {
    handle->installEventFilter(this);
    Report("shown");
  }
}

bool QtWindowSystem::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == &window_ && Event->type() == QEvent::Show && x11_ && !shown_) {
    shown_ = true;
    BeforeFirstMap();
  } else if (Watched == &window_ && Event->type() == QEvent::ShowToParent && !x11_ && !shown_) {
    shown_ = true;
    BeforeFirstFrame();
  } else if (Watched == &window_ && Event->type() == QEvent::Resize && x11_ &&
             window_.internalWinId() != 0) {
    FollowAskedSize();
  } else if (Watched == window_.windowHandle()) {
    switch (Event->type()) {
      case QEvent::Expose:
        Report("expose");
        break;
      case QEvent::Move:
        Report("move");
        break;
      case QEvent::Resize:
        Report("resize");
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(Watched, Event);
}

bool QtWindowSystem::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) {
  if (EventType != "xcb_generic_event_t" || x11_->client == XCB_WINDOW_NONE) return false;
  auto const& event = *static_cast<const xcb_generic_event_t*>(Message);
  const char* const change = x11_->ChangeIn(event);
  if (change == nullptr) return false;
  if ((event.response_type & EventTypeMask) == XCB_REPARENT_NOTIFY) x11_->FollowFrameWindow();
  Report(change);
  return false;
}

void QtWindowSystem::Report(std::string_view Change) {
  sink_(Change, x11_ ? x11_->View() : ViewFromQt());
}

// Off X: the frame Qt's platform draws or is told of, and the window's place where the platform
// knows it (on Wayland the compositor keeps it to itself). On Wayland Qt's frame margins are
// those of the frame Qt draws itself; where it draws none, the compositor draws one of a size
// no client is told (server-side decorations), or nobody does (a full-screen window): the frame
// is unknown.
WindowView QtWindowSystem::ViewFromQt() const {
  QWindow const& handle = *window_.windowHandle();
  qreal const ratio = handle.devicePixelRatio();
  bool const onWayland = QGuiApplication::platformName() == QLatin1String("wayland");
  WindowView view;
  view.client =
      QRect((QPointF(handle.position()) * ratio).toPoint(), ScreenPixels(handle.size(), ratio));
  view.placeKnown = !onWayland;
  view.viewable = handle.isExposed();
  QMargins const frame = handle.frameMargins();
  view.frameKnown = !onWayland || !frame.isNull();
  if (view.frameKnown) {
    view.reportedFrame = QMargins(qRound(frame.left() * ratio), qRound(frame.top() * ratio),
                                  qRound(frame.right() * ratio), qRound(frame.bottom() * ratio));
  }
  if (QScreen const* const screen = handle.screen())
    view.screen = ScreenPixels(screen->geometry().size(), ratio);
  return view;
}

}  // namespace platform
