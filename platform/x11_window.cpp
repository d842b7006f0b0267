#include "platform/x11_window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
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

// A window's area inside its X border on the screen, and that border's width: asked for, then
// read once everything else of the view has been asked for too.
struct PlaceCookies {
  xcb_get_geometry_cookie_t geometry;
  xcb_translate_coordinates_cookie_t place;
};

PlaceCookies AskWhere(xcb_connection_t* Connection, xcb_window_t Window, xcb_window_t Root) {
  return {xcb_get_geometry(Connection, Window),
          xcb_translate_coordinates(Connection, Window, Root, 0, 0)};
}

std::optional<std::pair<QRect, int>> Where(xcb_connection_t* Connection, PlaceCookies Cookies) {
  auto const geometry = Owned(xcb_get_geometry_reply(Connection, Cookies.geometry, nullptr));
  auto const place = Owned(xcb_translate_coordinates_reply(Connection, Cookies.place, nullptr));
  if (!geometry || !place) return std::nullopt;
  return std::pair(QRect(place->dst_x, place->dst_y, geometry->width, geometry->height),
                   static_cast<int>(geometry->border_width));
}

std::optional<QMargins> FrameReport(xcb_ewmh_connection_t* Ewmh,
                                    std::optional<xcb_get_property_cookie_t> Cookie) {
  xcb_ewmh_get_extents_reply_t extents{};
  if (!Cookie || Ewmh == nullptr ||
      xcb_ewmh_get_frame_extents_reply(Ewmh, *Cookie, &extents, nullptr) == 0)
    return std::nullopt;
  auto const length = [](std::uint32_t Value) { return static_cast<int>(Value); };
  return QMargins(length(extents.left), length(extents.top), length(extents.right),
                  length(extents.bottom));
}

// Whether the window manager holds the window full screen or maximised (_NET_WM_STATE).
bool Enlarged(xcb_ewmh_connection_t* Ewmh, std::optional<xcb_get_property_cookie_t> Cookie) {
  xcb_ewmh_get_atoms_reply_t states{};
  if (!Cookie || Ewmh == nullptr ||
      xcb_ewmh_get_wm_state_reply(Ewmh, *Cookie, &states, nullptr) == 0)
    return false;
  std::span<const xcb_atom_t> const held(states.atoms, states.atoms_len);
  bool const enlarged = std::ranges::any_of(held, [Ewmh](xcb_atom_t State) {
    return State == Ewmh->_NET_WM_STATE_FULLSCREEN || State == Ewmh->_NET_WM_STATE_MAXIMIZED_VERT ||
           State == Ewmh->_NET_WM_STATE_MAXIMIZED_HORZ;
  });
  xcb_ewmh_get_atoms_reply_wipe(&states);
  return enlarged;
}

}  // namespace

// The atoms of the window manager's standards: asked for when made, and read when first named,
// so that the X server's answer comes while the program goes on with its start.
class X11Window::Atoms {
 public:
  explicit Atoms(xcb_connection_t* Connection) : asked_(xcb_ewmh_init_atoms(Connection, &ewmh_)) {
    xcb_flush(Connection);
  }
  Atoms(const Atoms&) = delete;
  Atoms& operator=(const Atoms&) = delete;
  ~Atoms() {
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

std::unique_ptr<X11Window> X11Window::OnQtConnection() {
  xcb_connection_t* const connection = X11Connection();
  return connection == nullptr ? nullptr : std::make_unique<X11Window>(connection);
}

X11Window::X11Window(xcb_connection_t* Connection)
    : connection_(Connection), atoms_(std::make_unique<Atoms>(Connection)) {
  TakeScreen(0, *xcb_setup_roots_iterator(xcb_get_setup(connection_)).data);
}

X11Window::~X11Window() = default;

// On the screen the X server says the window's tree has for root: the one Qt opened, whichever
// of the display's screens that is.
void X11Window::Follow(WId Window) {
  client_ = static_cast<xcb_window_t>(Window);
  auto const geometry =
      Owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, client_), nullptr));
  if (geometry) {
    int number = 0;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screens.rem > 0;
         xcb_screen_next(&screens), ++number) {
      if (screens.data->root == geometry->root) TakeScreen(number, *screens.data);
    }
  }
  RequestFrameReport();
}

bool X11Window::Following() const { return client_ != XCB_WINDOW_NONE; }

void X11Window::TakeScreen(int Number, const xcb_screen_t& Screen) {
  screenNumber_ = Number;
  root_ = Screen.root;
  screen_ = QSize(Screen.width_in_pixels, Screen.height_in_pixels);
}

RequestNumber X11Window::MoveCorner(QPoint Place) const {
  return Configure(XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, Place.x(), Place.y());
}

// The hints go first: a size range in between would change some frames (a resize grip). Of the
// hints Qt wrote only the position flags stay, which tell a window manager yet to map the window
// that its place is asked for; nothing else of Qt's (its gravity, the limits of an earlier size)
// lingers.
RequestNumber X11Window::Resize(QSize Size) const {
  xcb_size_hints_t written{};
  xcb_icccm_get_wm_normal_hints_reply(
      connection_, xcb_icccm_get_wm_normal_hints(connection_, client_), &written, nullptr);
  xcb_size_hints_t hints{};
  hints.flags = written.flags & PositionFlags;
  hints.x = written.x;
  hints.y = written.y;
  xcb_icccm_size_hints_set_min_size(&hints, Size.width(), Size.height());
  xcb_icccm_size_hints_set_max_size(&hints, Size.width(), Size.height());
  xcb_icccm_size_hints_set_win_gravity(&hints, XCB_GRAVITY_NORTH_WEST);
  xcb_icccm_set_wm_normal_hints(connection_, client_, &hints);
  return Configure(XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, Size.width(), Size.height());
}

// A configure request of the window's own: the values in the order of the mask's bits.
RequestNumber X11Window::Configure(std::uint16_t Mask, int First, int Second) const {
  std::array<std::uint32_t, 2> const values = {static_cast<std::uint32_t>(First),
                                               static_cast<std::uint32_t>(Second)};
  xcb_void_cookie_t const request = xcb_configure_window(connection_, client_, Mask, values.data());
  xcb_flush(connection_);
  return request.sequence;
}

void X11Window::RequestFrameReport() {
  xcb_ewmh_connection_t* const ewmh = atoms_->Named();
  if (ewmh == nullptr) return;
  xcb_ewmh_get_atoms_reply_t supported{};
  if (xcb_ewmh_get_supported_reply(ewmh, xcb_ewmh_get_supported(ewmh, screenNumber_), &supported,
                                   nullptr) == 0)
    return;
  std::span<const xcb_atom_t> const features(supported.atoms, supported.atoms_len);
  bool const answers =
      std::ranges::find(features, ewmh->_NET_REQUEST_FRAME_EXTENTS) != features.end();
  xcb_ewmh_get_atoms_reply_wipe(&supported);
  if (!answers) return;
  xcb_ewmh_request_frame_extents(ewmh, screenNumber_, client_);
  xcb_flush(connection_);
}

// The frame window's moves and resizes are the frame's, and they reach the window only where
// the window manager says so: they are followed from the reparenting on.
void X11Window::FollowFrameWindow() {
  xcb_window_t topLevel = client_;
  for (;;) {
    auto const tree =
        Owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, topLevel), nullptr));
    if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
    topLevel = tree->parent;
  }
  xcb_window_t const newFrame = topLevel == client_ ? xcb_window_t{XCB_WINDOW_NONE} : topLevel;
  if (newFrame == frame_) return;
  frame_ = newFrame;
  if (frame_ == XCB_WINDOW_NONE) return;
  std::uint32_t const mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, frame_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
}

WindowView X11Window::View() {
  auto const mapCookie = xcb_get_window_attributes(connection_, client_);
  PlaceCookies const clientCookies = AskWhere(connection_, client_, root_);
  xcb_ewmh_connection_t* const ewmh = atoms_->Named();
  auto const reportCookie =
      ewmh == nullptr ? std::nullopt : std::optional(xcb_ewmh_get_frame_extents(ewmh, client_));
  auto const heldStatesCookie =
      ewmh == nullptr ? std::nullopt : std::optional(xcb_ewmh_get_wm_state(ewmh, client_));
  std::optional<PlaceCookies> const frameCookies =
      frame_ == XCB_WINDOW_NONE ? std::nullopt
                                : std::optional(AskWhere(connection_, frame_, root_));

  WindowView view;
  view.followedRequest = changeFollowed_;
  view.screen = screen_;
  auto const state = Owned(xcb_get_window_attributes_reply(connection_, mapCookie, nullptr));
  view.viewable = state && state->map_state == XCB_MAP_STATE_VIEWABLE;
  auto const clientArea = Where(connection_, clientCookies);
  if (clientArea) view.client = clientArea->first;
  view.reportedFrame = FrameReport(ewmh, reportCookie);
  view.enlarged = Enlarged(ewmh, heldStatesCookie);
  if (!frameCookies) {
    // Where nothing frames the window, its own X border is what surrounds it.
    if (clientArea) view.outerBorder = clientArea->second;
  } else if (auto const area = Where(connection_, *frameCookies)) {
    view.frameWindow = area->first;
    view.outerBorder = area->second;
  }
  return view;
}

// The change's name for the window or for its frame window; nullptr for any other window.
const char* X11Window::Named(xcb_window_t Window, const char* OfClient, const char* OfFrame) const {
  if (Window == client_) return OfClient;
  return Window == frame_ && frame_ != XCB_WINDOW_NONE ? OfFrame : nullptr;
}

std::optional<std::string_view> X11Window::ChangeIn(const void* Event) {
  if (!Following()) return std::nullopt;
  auto const& event = *static_cast<const xcb_generic_event_t*>(Event);
  const char* change = nullptr;
  switch (event.response_type & EventTypeMask) {
    case XCB_PROPERTY_NOTIFY: {
      auto const& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
      xcb_ewmh_connection_t* const ewmh = atoms_->Named();
      if (property.window == client_ && ewmh != nullptr &&
          property.atom == ewmh->_NET_FRAME_EXTENTS)
        change = "frame report";
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      auto const& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      if (configure.event == configure.window)
        change = Named(configure.window, "configure", "frame configure");
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      auto const& reparent = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
      if (reparent.event == reparent.window)
        change = Named(reparent.window, "reparent", "frame reparent");
      if (change != nullptr) FollowFrameWindow();
      break;
    }
    case XCB_MAP_NOTIFY: {
      auto const& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
      change = Named(map.window, "map", "frame map");
      break;
    }
    default:
      break;
  }
  if (change == nullptr) return std::nullopt;
  changeFollowed_ = event.full_sequence;
  return change;
}

}  // namespace platform
