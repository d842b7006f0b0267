#pragma once

// A window manager of the test's own, on a connection and a thread of its own: it frames and
// places the windows mapped on the screen as its script says, and writes down what they asked
// of it. It manages the screen from its construction to its end.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include "x_requests.h"

// What the stand-in puts around a window, in screen pixels.
enum class Frame {
  // A frame window, told of in _NET_FRAME_EXTENTS.
  Reported,
  // A frame window with an X border and a title bar, told of to nobody.
  BorderedWindow,
  // No frame window: an X border on the window itself.
  ClientBorder,
  // A frame window with its caption bar on the left side, told of in _NET_FRAME_EXTENTS.
  LeftCaption,
  // A frame window that is an edge all round, with an X border, told of to nobody.
  Edge,
};
constexpr QMargins ReportedExtents(3, 24, 5, 7);  // left, top, right, bottom
constexpr int FrameWindowBorder = 2;
constexpr int TitleBar = 25;
constexpr int ClientBorderWidth = 1;
constexpr int OwnSizeGrowth = 10;
constexpr QMargins LeftCaptionExtents(18, 3, 3, 3);
constexpr int EdgeWidth = 6;
constexpr int EdgeBorder = 1;

// An event's type, without the bit that marks an event sent by a client.
constexpr std::uint8_t EventTypeMask = 0x7f;

// What a point the window asks for means to the stand-in, where it puts:
// - the outer corner of the window and its frame (NorthWest gravity, as the window's hints ask);
// - the client area;
// - the client area less the frame's side border (the caption not counted);
// - the frame window, inside its X border;
// - the outer corner plus the frame's whole height (the bottom edge kept where the unframed
//   window's would be);
// - nothing: the request is ignored, its size too.
enum class PointMeans {
  OuterCorner,
  ClientArea,
  ClientAreaPlusTheSide,
  FrameWindowInside,
  BottomEdge,
  Nothing
};

// When the stand-in finishes framing a window, where not all at once as it is asked to map it.
enum class Late {
  No,
  // Maps the window in its frame window at once, with the client area where the window was
  // created, and puts the frame at its place only later.
  PlacesTheFrame,
  // Reparents the window at once into a frame window of another size, and maps it, in a frame
  // of the right size, only later.
  Maps,
};

struct StandInScript {
  Frame frame;
  PointMeans atMap;          // the place the window was created at, as the stand-in maps it
  PointMeans onRequest;      // the place in a configure request once the window is mapped
  bool answersFrameRequest;  // sets the frame report before the map, when asked to
  // Right after answering the window's first size request, gives the window a size of its own
  // (OwnSizeGrowth taller), as a window manager restoring a size it kept from before does.
  bool imposesItsOwnSize = false;
  // The rest of the framing, where late, comes at the window's next configure request, or else
  // at the second sync after the map request: by then the window has seen the frame half done.
  Late late = Late::No;
  // Once the window is mapped:
  // - a request for the place the window has already gets no answer at all (no synthetic
  //   ConfigureNotify, against ICCCM 4.1.5);
  bool ignoresSamePlace = false;
  // - the first size request is dropped, unanswered;
  bool dropsFirstResize = false;
  // - a smaller size than the window has is refused: the answer tells the size it keeps;
  bool refusesShrinking = false;
  // - a larger one, likewise;
  bool refusesGrowing = false;
  // - the window has a client size of the stand-in's own from its map on, with no state, as a
  //   tiling window manager gives its tile: every request is answered with it;
  std::optional<QSize> sizeOfItsOwn = std::nullopt;
  // - it is mapped full screen (_NET_WM_STATE); asked to leave the state, it does, imposes it
  //   again at once, and keeps it from then on, whatever it is asked.
  bool keepsFullScreen = false;
};

// Where the stand-in received the window's request for its frame report: before or after it was
// asked to map the window.
struct FrameReportRequest {
  bool beforeTheMap;
};

// A configure request the stand-in was sent, in screen pixels, with the window's
// WM_NORMAL_HINTS as the stand-in read them on it.
struct ConfigureRequest {
  std::uint16_t mask;
  QPoint point;
  QSize size;
  std::optional<xcb_size_hints_t> hints;
  bool Moves() const { return (mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y)) != 0; }
  bool Resizes() const {
    return (mask & (XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT)) != 0;
  }
};

class StandInWindowManager {
 public:
  StandInWindowManager(const std::string& DisplayName, StandInScript Script)
      : script_(Script),
        connection_(xcb_connect(DisplayName.c_str(), nullptr)),
        control_(xcb_connect(DisplayName.c_str(), nullptr)) {
    const xcb_screen_t& screen = ScreenOfDisplay(connection_, DisplayName.c_str());
    root_ = screen.root;
    screen_ = QSize(screen.width_in_pixels, screen.height_in_pixels);
    supported_ = Atom("_NET_SUPPORTED");
    frameExtents_ = Atom("_NET_FRAME_EXTENTS");
    requestFrameExtents_ = Atom("_NET_REQUEST_FRAME_EXTENTS");
    wmState_ = Atom("_NET_WM_STATE");
    fullScreenState_ = Atom("_NET_WM_STATE_FULLSCREEN");
    std::uint32_t const redirect =
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* const refused = xcb_request_check(
        connection_,
        xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &redirect));
    managing_ = refused == nullptr;
    std::free(refused);
    if (Reports()) Announce();
    messenger_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, messenger_, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    RoundTrip(connection_);
    thread_ = std::thread([this] { Run(); });
  }

  StandInWindowManager(const StandInWindowManager&) = delete;
  StandInWindowManager& operator=(const StandInWindowManager&) = delete;

  ~StandInWindowManager() {
    Message(Stop);
    thread_.join();
    xcb_delete_property(control_, root_, supported_);
    RoundTrip(control_);
    xcb_disconnect(control_);
    xcb_disconnect(connection_);
  }

  // Whether it holds the screen: no other window manager does.
  bool Manages() const { return managing_; }

  // Waits until the stand-in has handled whatever the X server had for it when this was called,
  // and the X server what the stand-in asked of it then; false if that takes longer than Limit.
  bool Sync(std::chrono::seconds Limit) {
    std::uint32_t const number = ++syncsSent_;
    Message(number);
    std::unique_lock lock(mutex_);
    return synced_.wait_for(lock, Limit, [&] { return syncsHandled_ >= number; });
  }

  std::vector<ConfigureRequest> RequestsOf(xcb_window_t Window) const {
    return RecordedFor(requests_, Window);
  }

  // Where it put the outer corner of the window and its frame as it mapped it.
  std::optional<QPoint> OuterCornerAtMap(xcb_window_t Window) const {
    std::lock_guard lock(mutex_);
    auto const found = managed_.find(Window);
    if (found == managed_.end()) return std::nullopt;
    return found->second.outerAtMap;
  }

  // The client area's size the window had when it asked to be mapped.
  std::optional<QSize> ClientSizeAtMap(xcb_window_t Window) const {
    std::lock_guard lock(mutex_);
    auto const found = managed_.find(Window);
    if (found == managed_.end()) return std::nullopt;
    return found->second.sizeAtMap;
  }

  // The window's requests for its frame report, in the order they reached the stand-in: on its
  // root, the screen's, since a message to another screen's root never reaches it.
  std::vector<FrameReportRequest> FrameReportRequestsOf(xcb_window_t Window) const {
    return RecordedFor(frameReportRequests_, Window);
  }

  // The outer corners it put the window and its frame at, in order, each once until it moved.
  std::vector<QPoint> CornersOf(xcb_window_t Window) const { return RecordedFor(corners_, Window); }

  // The times a window asked it to leave full screen.
  int FullScreenRefusalsOf(xcb_window_t Window) const {
    std::lock_guard lock(mutex_);
    auto const found = managed_.find(Window);
    return found == managed_.end() ? 0 : found->second.fullScreenRefusals;
  }

  // Whether it has yet to finish framing a window it was asked to map.
  bool Framing() const {
    std::lock_guard lock(mutex_);
    return late_.has_value();
  }

 private:
  static constexpr std::uint32_t Stop = 0;

  // What the stand-in wrote down of Window in one of its records, a copy taken under the lock.
  template <typename Record>
  typename Record::mapped_type RecordedFor(const Record& Records, xcb_window_t Window) const {
    std::lock_guard lock(mutex_);
    auto const found = Records.find(Window);
    return found == Records.end() ? typename Record::mapped_type{} : found->second;
  }

  // A window the stand-in has mapped: its frame window, if any, and where it is.
  struct Client {
    xcb_window_t frame = XCB_WINDOW_NONE;
    QPoint outer;  // the outer corner, frame and borders included
    QSize size;    // the client area's
    QPoint outerAtMap;
    QSize sizeAtMap;
    bool resized = false;  // by a request of the window's
    bool droppedAResize = false;
    bool fullScreen = false;
    int fullScreenRefusals = 0;
    QPoint normalOuter;  // where the window goes as it leaves full screen, and its size
    QSize normalSize;
  };

  // The rest of the framing of a window, where late: its window, and the syncs to wait at most.
  struct LateFraming {
    xcb_window_t window;
    int syncsLeft;
  };
  static constexpr int SyncsBeforeLateFraming = 2;

  xcb_atom_t Atom(std::string_view Name) const { return InternedAtom(connection_, Name); }

  bool Reports() const {
    return script_.frame == Frame::Reported || script_.frame == Frame::LeftCaption;
  }

  // Says which of the standard's features it has: the frame report, and the request for it
  // where it answers one.
  void Announce() const {
    std::vector<xcb_atom_t> features = {frameExtents_};
    if (script_.answersFrameRequest) features.push_back(requestFrameExtents_);
    if (script_.keepsFullScreen) features.insert(features.end(), {wmState_, fullScreenState_});
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, supported_, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(features.size()), features.data());
  }

  // A message from the test to the stand-in's thread, through the X server, so that it comes
  // after whatever the server had for the stand-in before.
  void Message(std::uint32_t Number) const {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = messenger_;
    message.type = XCB_ATOM_INTEGER;
    message.data.data32[0] = Number;
    xcb_send_event(control_, 0, messenger_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(control_);
  }

  void Run() {
    for (;;) {
      xcb_generic_event_t* const event = xcb_wait_for_event(connection_);
      if (event == nullptr) return;
      bool const goOn = Handle(*event);
      std::free(event);
      if (!goOn) return;
    }
  }

  bool Handle(const xcb_generic_event_t& Event) {
    switch (Event.response_type & EventTypeMask) {
      case XCB_MAP_REQUEST:
        Map(reinterpret_cast<const xcb_map_request_event_t&>(Event).window);
        break;
      case XCB_CONFIGURE_REQUEST:
        Configure(reinterpret_cast<const xcb_configure_request_event_t&>(Event));
        break;
      case XCB_CLIENT_MESSAGE:
        return Answer(reinterpret_cast<const xcb_client_message_event_t&>(Event));
      default:
        break;
    }
    xcb_flush(connection_);
    return true;
  }

  // The test's messages (stop, or sync), and the window's request for its frame report.
  bool Answer(const xcb_client_message_event_t& Message) {
    if (Message.window == messenger_) {
      if (Message.data.data32[0] == Stop) return false;
      CountSyncForLateFraming();
      RoundTrip(connection_);
      {
        std::lock_guard lock(mutex_);
        syncsHandled_ = Message.data.data32[0];
      }
      synced_.notify_all();
    } else if (Message.type == wmState_) {
      LeaveFullScreenOnce(Message);
    } else if (Message.type == requestFrameExtents_) {
      {
        std::lock_guard lock(mutex_);
        bool const mapped = managed_.contains(Message.window);
        frameReportRequests_[Message.window].push_back({!mapped});
      }
      if (Reports() && script_.answersFrameRequest) {
        Report(Message.window);
        xcb_flush(connection_);
      }
    }
    return true;
  }

  // The frame around the client area, from the outer corner, borders included.
  QMargins Margins() const {
    switch (script_.frame) {
      case Frame::Reported:
        return ReportedExtents;
      case Frame::BorderedWindow:
        return {FrameWindowBorder, FrameWindowBorder + TitleBar, FrameWindowBorder,
                FrameWindowBorder};
      case Frame::ClientBorder:
        return {ClientBorderWidth, ClientBorderWidth, ClientBorderWidth, ClientBorderWidth};
      case Frame::LeftCaption:
        return LeftCaptionExtents;
      case Frame::Edge: {
        constexpr int edge = EdgeWidth + EdgeBorder;
        return {edge, edge, edge, edge};
      }
    }
    return {};
  }

  int FrameBorder() const {
    switch (script_.frame) {
      case Frame::BorderedWindow:
        return FrameWindowBorder;
      case Frame::Edge:
        return EdgeBorder;
      default:
        return 0;
    }
  }

  // The outer corner a point stands for.
  QPoint OuterCorner(PointMeans Meaning, QPoint Point) const {
    QMargins const margins = Margins();
    switch (Meaning) {
      case PointMeans::ClientArea:
        return Point - QPoint(margins.left(), margins.top());
      case PointMeans::ClientAreaPlusTheSide:
        return Point + QPoint(0, margins.left() - margins.top());
      case PointMeans::FrameWindowInside:
        return Point - QPoint(FrameBorder(), FrameBorder());
      case PointMeans::BottomEdge:
        return Point - QPoint(0, margins.top() + margins.bottom());
      default:
        return Point;
    }
  }

  // The frame report, in the standard's order: left, right, top, bottom.
  void Report(xcb_window_t Window) const {
    QMargins const margins = Margins();
    std::uint32_t const extents[] = {
        static_cast<std::uint32_t>(margins.left()), static_cast<std::uint32_t>(margins.right()),
        static_cast<std::uint32_t>(margins.top()), static_cast<std::uint32_t>(margins.bottom())};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, Window, frameExtents_,
                        XCB_ATOM_CARDINAL, 32, 4, extents);
  }

  // A request to take full screen away (_NET_WM_STATE, remove or toggle): the first is done,
  // then the state is imposed again at once; later ones are refused.
  void LeaveFullScreenOnce(const xcb_client_message_event_t& Message) {
    constexpr std::uint32_t Remove = 0;
    constexpr std::uint32_t Toggle = 2;
    std::uint32_t const action = Message.data.data32[0];
    bool const asksForFullScreen =
        Message.data.data32[1] == fullScreenState_ || Message.data.data32[2] == fullScreenState_;
    if ((action != Remove && action != Toggle) || !asksForFullScreen) return;
    std::unique_lock lock(mutex_);
    auto const found = managed_.find(Message.window);
    if (found == managed_.end() || !found->second.fullScreen) return;
    Client& managed = found->second;
    if (managed.fullScreenRefusals++ > 0) return;
    Client left = managed;
    left.outer = managed.normalOuter;
    left.size = managed.normalSize;
    Client const imposed = managed;
    lock.unlock();
    SetFullScreenState(Message.window, false);
    Place(Message.window, left);
    xcb_flush(connection_);
    RoundTrip(connection_);
    SetFullScreenState(Message.window, true);
    Place(Message.window, imposed);
  }

  void SetFullScreenState(xcb_window_t Window, bool FullScreen) const {
    if (FullScreen) {
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, Window, wmState_, XCB_ATOM_ATOM, 32,
                          1, &fullScreenState_);
    } else {
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, Window, wmState_, XCB_ATOM_ATOM, 32,
                          0, nullptr);
    }
  }

  // Full screen: the frame's outer corner at the screen's, the frame as large as the screen.
  void MakeFullScreen(xcb_window_t Window, Client& Managed) const {
    Managed.fullScreen = true;
    Managed.normalOuter = Managed.outer;
    Managed.normalSize = Managed.size;
    Managed.outer = QPoint(0, 0);
    QMargins const margins = Margins();
    Managed.size =
        screen_ - QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    SetFullScreenState(Window, true);
  }

  void Map(xcb_window_t Window) {
    xcb_get_geometry_reply_t* const geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, Window), nullptr);
    if (geometry == nullptr) return;
    Client managed;
    managed.size = QSize(geometry->width, geometry->height);
    managed.sizeAtMap = managed.size;
    QPoint const created(geometry->x, geometry->y);
    managed.outer = OuterCorner(script_.atMap, created);
    managed.outerAtMap = managed.outer;
    std::free(geometry);
    if (script_.sizeOfItsOwn) managed.size = *script_.sizeOfItsOwn;
    if (script_.keepsFullScreen) MakeFullScreen(Window, managed);
    if (script_.frame == Frame::ClientBorder) {
      std::uint32_t const border = ClientBorderWidth;
      xcb_configure_window(connection_, Window, XCB_CONFIG_WINDOW_BORDER_WIDTH, &border);
    } else {
      managed.frame = MakeFrameWindow(Window);
      if (Reports()) Report(Window);
    }
    if (script_.late == Late::No) {
      Place(Window, managed);
      MapFramed(Window, managed);
    } else if (script_.late == Late::PlacesTheFrame) {
      Client halfDone = managed;
      halfDone.outer = OuterCorner(PointMeans::ClientArea, created);
      Place(Window, halfDone);
      MapFramed(Window, halfDone);
    } else {
      Client halfDone = managed;
      halfDone.size += QSize(0, OwnSizeGrowth);
      PlaceFrameWindow(halfDone);
    }
    std::lock_guard lock(mutex_);
    managed_[Window] = managed;
    if (script_.late != Late::No) late_ = LateFraming{Window, SyncsBeforeLateFraming};
  }

  void MapFramed(xcb_window_t Window, const Client& Managed) const {
    xcb_map_window(connection_, Window);
    if (Managed.frame != XCB_WINDOW_NONE) xcb_map_window(connection_, Managed.frame);
  }

  // The rest of the framing, where late: the frame at its place, and the window mapped in it.
  void FinishLateFraming() {
    std::unique_lock lock(mutex_);
    if (!late_) return;
    xcb_window_t const window = late_->window;
    late_.reset();
    Client const managed = managed_.at(window);
    lock.unlock();
    Place(window, managed);
    if (script_.late == Late::Maps) MapFramed(window, managed);
    xcb_flush(connection_);
  }

  void CountSyncForLateFraming() {
    bool due = false;
    {
      std::lock_guard lock(mutex_);
      due = late_ && --late_->syncsLeft == 0;
    }
    if (due) FinishLateFraming();
  }

  xcb_window_t MakeFrameWindow(xcb_window_t Window) const {
    xcb_window_t const frame = xcb_generate_id(connection_);
    std::uint32_t const redirect =
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, frame, root_, 0, 0, 1, 1,
                      static_cast<std::uint16_t>(FrameBorder()), XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &redirect);
    xcb_change_save_set(connection_, XCB_SET_MODE_INSERT, Window);
    QPoint const inside =
        QPoint(Margins().left(), Margins().top()) - QPoint(FrameBorder(), FrameBorder());
    xcb_reparent_window(connection_, Window, frame, static_cast<std::int16_t>(inside.x()),
                        static_cast<std::int16_t>(inside.y()));
    return frame;
  }

  // Puts the window and its frame where Managed says, and tells a framed window where its
  // client area is on the screen, as a window manager does (a synthetic ConfigureNotify).
  void Place(xcb_window_t Window, const Client& Managed) {
    {
      std::lock_guard lock(mutex_);
      std::vector<QPoint>& corners = corners_[Window];
      if (corners.empty() || corners.back() != Managed.outer) corners.push_back(Managed.outer);
    }
    auto const value = [](int Number) { return static_cast<std::uint32_t>(Number); };
    if (Managed.frame == XCB_WINDOW_NONE) {
      std::uint32_t const values[] = {value(Managed.outer.x()), value(Managed.outer.y()),
                                      value(Managed.size.width()), value(Managed.size.height())};
      xcb_configure_window(connection_, Window,
                           XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                               XCB_CONFIG_WINDOW_HEIGHT,
                           values);
    } else {
      PlaceFrameWindow(Managed);
      std::uint32_t const clientValues[] = {value(Managed.size.width()),
                                            value(Managed.size.height())};
      xcb_configure_window(connection_, Window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                           clientValues);
      TellClientArea(Window, Managed);
    }
  }

  // The frame window around a client area of Managed's size, its outer corner at Managed's.
  void PlaceFrameWindow(const Client& Managed) const {
    QMargins const margins = Margins();
    auto const value = [](int Number) { return static_cast<std::uint32_t>(Number); };
    int const borders = 2 * FrameBorder();
    std::uint32_t const frameValues[] = {
        value(Managed.outer.x()), value(Managed.outer.y()),
        value(Managed.size.width() + margins.left() + margins.right() - borders),
        value(Managed.size.height() + margins.top() + margins.bottom() - borders)};
    xcb_configure_window(connection_, Managed.frame,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         frameValues);
  }

  void TellClientArea(xcb_window_t Window, const Client& Managed) const {
    xcb_configure_notify_event_t notify{};
    notify.response_type = XCB_CONFIGURE_NOTIFY;
    notify.event = Window;
    notify.window = Window;
    notify.x = static_cast<std::int16_t>(Managed.outer.x() + Margins().left());
    notify.y = static_cast<std::int16_t>(Managed.outer.y() + Margins().top());
    notify.width = static_cast<std::uint16_t>(Managed.size.width());
    notify.height = static_cast<std::uint16_t>(Managed.size.height());
    xcb_send_event(connection_, 0, Window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&notify));
  }

  void Configure(const xcb_configure_request_event_t& Request) {
    bool lateFor = false;
    {
      std::lock_guard lock(mutex_);
      lateFor = late_ && late_->window == Request.window;
    }
    if (lateFor) FinishLateFraming();
    ConfigureRequest const asked{Request.value_mask, QPoint(Request.x, Request.y),
                                 QSize(Request.width, Request.height), HintsOf(Request.window)};
    std::unique_lock lock(mutex_);
    requests_[Request.window].push_back(asked);
    auto const found = managed_.find(Request.window);
    if (found == managed_.end()) {
      lock.unlock();
      PassOn(Request);
      return;
    }
    if (script_.onRequest == PointMeans::Nothing) return;
    Client& managed = found->second;
    if (Kept(asked, managed)) {
      Client const kept = managed;
      lock.unlock();
      Place(Request.window, kept);
      return;
    }
    if (Unanswered(asked, managed)) return;
    if ((asked.mask & XCB_CONFIG_WINDOW_WIDTH) != 0) managed.size.setWidth(asked.size.width());
    if ((asked.mask & XCB_CONFIG_WINDOW_HEIGHT) != 0) managed.size.setHeight(asked.size.height());
    if (asked.Moves()) {
      QPoint const meant = OuterCorner(script_.onRequest, asked.point);
      if ((asked.mask & XCB_CONFIG_WINDOW_X) != 0) managed.outer.setX(meant.x());
      if ((asked.mask & XCB_CONFIG_WINDOW_Y) != 0) managed.outer.setY(meant.y());
    }
    bool const imposes =
        script_.imposesItsOwnSize && asked.Resizes() && !std::exchange(managed.resized, true);
    Client const now = managed;
    if (imposes) managed.size += QSize(0, OwnSizeGrowth);
    Client const imposed = managed;
    lock.unlock();
    Place(Request.window, now);
    if (imposes) Place(Request.window, imposed);
  }

  // A request answered with the geometry the window has: one in full screen, or at a size of
  // the stand-in's own, or for a size smaller or larger than the window's where it refuses to
  // shrink or grow it.
  bool Kept(const ConfigureRequest& Asked, const Client& Managed) const {
    if (Managed.fullScreen || script_.sizeOfItsOwn) return true;
    if (!Asked.Resizes()) return false;
    int const asked = Asked.size.height();
    int const has = Managed.size.height();
    return (script_.refusesShrinking && asked < has) || (script_.refusesGrowing && asked > has);
  }

  // A request never answered: the first resize, where dropped, or one for the place the window
  // has, where ignored.
  bool Unanswered(const ConfigureRequest& Asked, Client& Managed) const {
    if (Asked.Resizes()) {
      return script_.dropsFirstResize && !std::exchange(Managed.droppedAResize, true);
    }
    return script_.ignoresSamePlace && Asked.Moves() &&
           OuterCorner(script_.onRequest, Asked.point) == Managed.outer;
  }

  std::optional<xcb_size_hints_t> HintsOf(xcb_window_t Window) const {
    xcb_size_hints_t hints{};
    if (xcb_icccm_get_wm_normal_hints_reply(
            connection_, xcb_icccm_get_wm_normal_hints(connection_, Window), &hints, nullptr) == 0)
      return std::nullopt;
    return hints;
  }

  // A window not (yet) managed is configured as it asks.
  void PassOn(const xcb_configure_request_event_t& Request) const {
    std::vector<std::uint32_t> values;
    auto const add = [&](std::uint16_t Bit, int Value) {
      if ((Request.value_mask & Bit) != 0) values.push_back(static_cast<std::uint32_t>(Value));
    };
    add(XCB_CONFIG_WINDOW_X, Request.x);
    add(XCB_CONFIG_WINDOW_Y, Request.y);
    add(XCB_CONFIG_WINDOW_WIDTH, Request.width);
    add(XCB_CONFIG_WINDOW_HEIGHT, Request.height);
    add(XCB_CONFIG_WINDOW_BORDER_WIDTH, Request.border_width);
    add(XCB_CONFIG_WINDOW_SIBLING, static_cast<int>(Request.sibling));
    add(XCB_CONFIG_WINDOW_STACK_MODE, Request.stack_mode);
    xcb_configure_window(connection_, Request.window, Request.value_mask, values.data());
  }

  StandInScript const script_;
  xcb_connection_t* const connection_;  // the stand-in's own, used on its thread alone
  xcb_connection_t* const control_;     // the test's messages to it
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_window_t messenger_ = XCB_WINDOW_NONE;
  xcb_atom_t supported_ = XCB_ATOM_NONE;
  xcb_atom_t frameExtents_ = XCB_ATOM_NONE;
  xcb_atom_t requestFrameExtents_ = XCB_ATOM_NONE;
  xcb_atom_t wmState_ = XCB_ATOM_NONE;
  xcb_atom_t fullScreenState_ = XCB_ATOM_NONE;
  QSize screen_;
  bool managing_ = false;
  std::uint32_t syncsSent_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable synced_;
  std::uint32_t syncsHandled_ = 0;
  std::map<xcb_window_t, std::vector<ConfigureRequest>> requests_;
  std::map<xcb_window_t, Client> managed_;
  std::map<xcb_window_t, std::vector<FrameReportRequest>> frameReportRequests_;
  std::map<xcb_window_t, std::vector<QPoint>> corners_;
  std::optional<LateFraming> late_;
  std::thread thread_;
};
