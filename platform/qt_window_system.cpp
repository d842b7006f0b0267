#include "platform/qt_window_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

namespace platform {
namespace {

// _NET_FRAME_EXTENTS: four 32-bit values, left, right, top, bottom.
constexpr std::uint32_t ExtentCount = 4;
constexpr std::uint32_t MaxSupportedAtoms = 1024;
constexpr std::uint8_t EventTypeMask = 0x7f;  // the top bit marks an event sent by a client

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

std::vector<std::uint32_t> PropertyValues(xcb_connection_t* Connection, xcb_window_t Window,
                                          xcb_atom_t Property, xcb_atom_t Type,
                                          std::uint32_t MaxValues) {
  auto reply = Owned(xcb_get_property_reply(
      Connection, xcb_get_property(Connection, 0, Window, Property, Type, 0, MaxValues), nullptr));
  if (!reply || reply->format != 32 || reply->type != Type) return {};
  auto const* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

}  // namespace

// The X server as the window meets it: its connection (Qt's), the window, the frame window a
// reparenting window manager put it in, and the atoms of the frame report.
struct QtWindowSystem::X11 {
  xcb_connection_t* connection;
  xcb_window_t root;
  QSize screen;
  xcb_window_t client = XCB_WINDOW_NONE;
  xcb_window_t frame = XCB_WINDOW_NONE;  // the window's ancestor right below the root
  xcb_atom_t frameExtents = XCB_ATOM_NONE;
  xcb_atom_t requestFrameExtents = XCB_ATOM_NONE;
  xcb_atom_t supported = XCB_ATOM_NONE;

  explicit X11(xcb_connection_t* Connection) : connection(Connection) {
    xcb_screen_t const* const first = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    root = first->root;
    screen = QSize(first->width_in_pixels, first->height_in_pixels);
    std::array<std::pair<const char*, xcb_atom_t*>, 3> const names = {{
        {"_NET_FRAME_EXTENTS", &frameExtents},
        {"_NET_REQUEST_FRAME_EXTENTS", &requestFrameExtents},
        {"_NET_SUPPORTED", &supported},
    }};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string_view const name = names[i].first;
      cookies[i] =
          xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      auto const reply = Owned(xcb_intern_atom_reply(connection, cookies[i], nullptr));
      if (reply) *names[i].second = reply->atom;
    }
  }

  // A configure request of the window's own: the values in the order of the mask's bits.
  void Configure(std::uint16_t Mask, int First, int Second) const {
    std::array<std::uint32_t, 2> const values = {static_cast<std::uint32_t>(First),
                                                 static_cast<std::uint32_t>(Second)};
    xcb_configure_window(connection, client, Mask, values.data());
    xcb_flush(connection);
  }

  // Tells the window manager the window's new fixed size, in WM_NORMAL_HINTS as Qt wrote them,
  // and that it is to keep the outer corner where it is (NorthWest gravity): Qt writes Static
  // gravity once it has sized the window itself.
  void FixSize(QSize Size) const {
    constexpr std::uint32_t HintCount = 18;
    constexpr std::uint32_t MinimumAndMaximumSize = (1U << 4) | (1U << 5);
    constexpr std::uint32_t Gravity = 1U << 9;
    // The fields' places in the property.
    enum Field : std::size_t {
      Flags = 0,
      MinimumWidth = 5,
      MinimumHeight = 6,
      MaximumWidth = 7,
      MaximumHeight = 8,
      WindowGravity = 17
    };
    std::vector<std::uint32_t> hints = PropertyValues(connection, client, XCB_ATOM_WM_NORMAL_HINTS,
                                                      XCB_ATOM_WM_SIZE_HINTS, HintCount);
    hints.resize(HintCount);
    hints[Flags] |= MinimumAndMaximumSize | Gravity;
    hints[WindowGravity] = XCB_GRAVITY_NORTH_WEST;
    auto const width = static_cast<std::uint32_t>(Size.width());
    auto const height = static_cast<std::uint32_t>(Size.height());
    hints[MinimumWidth] = width;
    hints[MaximumWidth] = width;
    hints[MinimumHeight] = height;
    hints[MaximumHeight] = height;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, client, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, HintCount, hints.data());
  }

  // Asks the window manager for the frame it will put around the window, where it says it
  // answers such a request; its answer arrives as a change of the frame report.
  void RequestFrameReport() const {
    auto const features =
        PropertyValues(connection, root, supported, XCB_ATOM_ATOM, MaxSupportedAtoms);
    if (std::find(features.begin(), features.end(), requestFrameExtents) == features.end()) return;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = client;
    request.type = requestFrameExtents;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
  }

  // Follows the frame window the window is in now: its moves and resizes are the frame's, and
  // they reach the window only where the window manager says so.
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

  // A window's area inside its border on the screen, and that border's width.
  std::optional<std::pair<QRect, int>> OnScreen(xcb_window_t Window) const {
    auto const geometryCookie = xcb_get_geometry(connection, Window);
    auto const placeCookie = xcb_translate_coordinates(connection, Window, root, 0, 0);
    auto const geometry = Owned(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    auto const place = Owned(xcb_translate_coordinates_reply(connection, placeCookie, nullptr));
    if (!geometry || !place) return std::nullopt;
    return std::pair(QRect(place->dst_x, place->dst_y, geometry->width, geometry->height),
                     static_cast<int>(geometry->border_width));
  }

  WindowView View() const {
    WindowView view;
    view.screen = screen;
    auto const attributes = Owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, client), nullptr));
    view.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    if (auto const area = OnScreen(client)) view.client = area->first;
    auto const extents =
        PropertyValues(connection, client, frameExtents, XCB_ATOM_CARDINAL, ExtentCount);
    if (extents.size() == ExtentCount) {
      auto const length = [](std::uint32_t Value) { return static_cast<int>(Value); };
      view.reportedFrame =
          QMargins(length(extents[0]), length(extents[2]), length(extents[1]), length(extents[3]));
    }
    if (frame != XCB_WINDOW_NONE) {
      if (auto const area = OnScreen(frame)) {
        view.frameWindow = area->first;
        view.frameBorder = area->second;
      }
    }
    return view;
  }

  // The change an X event tells of, for the window or its frame window; nullptr for any other.
  const char* ChangeIn(const xcb_generic_event_t& Event) const {
    switch (Event.response_type & EventTypeMask) {
      case XCB_PROPERTY_NOTIFY: {
        auto const& property = reinterpret_cast<const xcb_property_notify_event_t&>(Event);
        return property.window == client && property.atom == frameExtents ? "frame report"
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
        return reparent.window == client ? "reparent" : nullptr;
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
// (a size range in between would change some frames: a resize grip); Qt's own limits follow once
// Qt has taken the size.
void QtWindowSystem::ResizeClient(QSize Size) {
  if (!x11_ || window_.internalWinId() == 0) {
    if (window_.minimumSize() != Size || window_.maximumSize() != Size) window_.setFixedSize(Size);
    return;
  }
  pendingSize_ = Size;
  QSize const screen = ScreenPixels(Size, DevicePixelRatio());
  x11_->FixSize(screen);
  x11_->Configure(XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, screen.width(),
                  screen.height());
}

// The size asked for, as Qt took it from the X server (to a pixel, for the rounding between
// screen and 96-dpi pixels), becomes the window's fixed size again.
void QtWindowSystem::PinTakenSize() {
  QSize const taken = window_.size();
  bool const near = std::abs(taken.width() - pendingSize_->width()) <= 1 &&
                    std::abs(taken.height() - pendingSize_->height()) <= 1;
  if (!near) return;
  pendingSize_.reset();
  window_.setFixedSize(taken);
}

qreal QtWindowSystem::DevicePixelRatio() const { return window_.devicePixelRatioF(); }

// The native window exists from the show on, before it is mapped: on X the frame report is asked
// for then.
void QtWindowSystem::BeforeFirstMap() {
  x11_->client = static_cast<xcb_window_t>(window_.winId());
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
  } else if (Watched == &window_ && Event->type() == QEvent::Resize && pendingSize_) {
    PinTakenSize();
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
  const char* const change = x11_->ChangeIn(*static_cast<const xcb_generic_event_t*>(Message));
  if (change == nullptr) return false;
  x11_->FollowFrameWindow();
  Report(change);
  return false;
}

void QtWindowSystem::Report(std::string_view Change) {
  sink_(Change, x11_ ? x11_->View() : ViewFromQt());
}

// Off X: the frame Qt's platform draws or is told of, and the window's place where the platform
// knows it (on Wayland the compositor keeps it to itself).
WindowView QtWindowSystem::ViewFromQt() const {
  QWindow const& handle = *window_.windowHandle();
  qreal const ratio = handle.devicePixelRatio();
  WindowView view;
  view.client =
      QRect((QPointF(handle.position()) * ratio).toPoint(), ScreenPixels(handle.size(), ratio));
  view.placeKnown = QGuiApplication::platformName() != QLatin1String("wayland");
  view.viewable = handle.isExposed();
  QMargins const frame = handle.frameMargins();
  view.reportedFrame = QMargins(qRound(frame.left() * ratio), qRound(frame.top() * ratio),
                                qRound(frame.right() * ratio), qRound(frame.bottom() * ratio));
  if (QScreen const* const screen = handle.screen())
    view.screen = ScreenPixels(screen->geometry().size(), ratio);
  return view;
}

}  // namespace platform
