// The window's X side against a real X server (Xvfb), with no window manager and with a
// stand-in for one that frames, places and answers as its script says: the hints the window
// gives the window manager after each mode change, the requests it makes of it, and the views
// it hands the placement. The screen's scale is QT_SCALE_FACTOR, which the tests are run at
// 1, 1.5 and 2.
#include "platform/qt_window_system.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include "settings/settings_file_path.h"
#include "stand_in_window_manager.h"
#include "temporary_folder.h"
#include "virtual_x_server.h"
#include "window/Main.h"
#include "window/window_placement.h"
#include "x_requests.h"

// Points in failures as x,y.
void PrintTo(const QPoint& Point, std::ostream* Stream) {
  *Stream << Point.x() << "," << Point.y();
}

namespace {

using platform::WindowView;

using namespace std::chrono_literals;

// The most a test waits for a state it needs: a bound on a failure, never a pass.
constexpr auto WaitLimit = 30s;

constexpr QPoint Place(279, 154);
constexpr int ClientWidth = 241;
struct Mode {
  const char* name;
  int outerHeight, neededClientHeight;
};
constexpr Mode Compact{"compact", 128, 97}, Expanded{"expanded", 208, 174};

std::string Display() { return std::getenv("DISPLAY"); }

qreal Scale() {
  bool valid = false;
  qreal const scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&valid);
  return valid ? scale : 1;
}

QPoint ScreenPixels(QPoint Point) {
  return {static_cast<int>(std::lround(Point.x() * Scale())),
          static_cast<int>(std::lround(Point.y() * Scale()))};
}

QSize ScreenPixels(QSize Size) {
  return {static_cast<int>(std::lround(Size.width() * Scale())),
          static_cast<int>(std::lround(Size.height() * Scale()))};
}

// How far a corner is from where it was asked for: the larger of the two distances.
int Off(QPoint Corner, QPoint Asked) {
  return std::max(std::abs(Corner.x() - Asked.x()), std::abs(Corner.y() - Asked.y()));
}

// Counts the property changes of one name that reach Qt for a window: a marker that the test
// sends after whatever it wants Qt to have handled first.
class MarkerFilter : public QAbstractNativeEventFilter {
 public:
  MarkerFilter(xcb_window_t Window, xcb_atom_t Marker) : window_(Window), marker_(Marker) {}
  bool nativeEventFilter(const QByteArray&, void* Message, qintptr*) override {
    auto const* event = static_cast<const xcb_generic_event_t*>(Message);
    if ((event->response_type & EventTypeMask) != XCB_PROPERTY_NOTIFY) return false;
    auto const* change = static_cast<const xcb_property_notify_event_t*>(Message);
    if (change->window == window_ && change->atom == marker_) {
      ++seen;
      if (loop != nullptr && seen >= awaited) loop->quit();
    }
    return false;
  }
  int seen = 0;
  int awaited = 0;
  QEventLoop* loop = nullptr;

 private:
  xcb_window_t window_;
  xcb_atom_t marker_;
};

// Whether size hints ask the window manager for NorthWest gravity and a fixed size.
::testing::AssertionResult NorthWestAndFixed(const xcb_size_hints_t& Hints, QSize Size) {
  if ((Hints.flags & XCB_ICCCM_SIZE_HINT_P_WIN_GRAVITY) == 0)
    return ::testing::AssertionFailure() << "no gravity";
  if (Hints.win_gravity != XCB_GRAVITY_NORTH_WEST)
    return ::testing::AssertionFailure() << "gravity " << Hints.win_gravity;
  std::uint32_t const range = XCB_ICCCM_SIZE_HINT_P_MIN_SIZE | XCB_ICCCM_SIZE_HINT_P_MAX_SIZE;
  QSize const least(Hints.min_width, Hints.min_height);
  QSize const most(Hints.max_width, Hints.max_height);
  if ((Hints.flags & range) != range || least != Size || most != Size) {
    return ::testing::AssertionFailure()
           << "sizes from " << least.width() << "x" << least.height() << " to " << most.width()
           << "x" << most.height() << " (flags " << Hints.flags << "), not " << Size.width() << "x"
           << Size.height();
  }
  return ::testing::AssertionSuccess();
}

// One row: the window manager, if any, and what the window is to come to under it.
struct Case {
  const char* name;
  std::optional<StandInScript> windowManager;
  // The configure requests with a place the window makes, all told: all after the map.
  int moves;
  // Whether the outer corner ends within a pixel of the place (the window manager honours a
  // move after the map); where it cannot, it ends no further off than where the window manager
  // put it as it mapped it. Either way no further off than a bare Qt window.
  bool reachesThePlace;
  // Whether the window manager answers the window's size requests (so that Qt takes the size
  // asked for and its own limits follow), and whether it then keeps the window at that size.
  bool answersSizes;
  bool keepsSizes;
  // What the last view handed to the placement shows: the frame report (left, top, right,
  // bottom, in screen pixels), a frame window, and the X border around the window.
  std::optional<QMargins> reportedFrame;
  bool framed;
  int border;
};

void PrintTo(const Case& Row, std::ostream* Stream) { *Stream << Row.name; }

const Case Cases[] = {
    {"no_window_manager", std::nullopt, 0, true, true, true, std::nullopt, false, 0},
    {"frame_reported_before_the_map",
     StandInScript{Frame::Reported, PointMeans::OuterCorner, PointMeans::OuterCorner, true}, 0,
     true, true, true, ReportedExtents, true, 0},
    {"frame_reported_as_it_maps",
     StandInScript{Frame::Reported, PointMeans::OuterCorner, PointMeans::OuterCorner, false}, 0,
     true, true, true, ReportedExtents, true, 0},
    {"frame_window_with_a_border_and_no_report",
     StandInScript{Frame::BorderedWindow, PointMeans::OuterCorner, PointMeans::OuterCorner, false},
     0, true, true, true, std::nullopt, true, FrameWindowBorder},
    {"no_frame_and_a_border_on_the_window",
     StandInScript{Frame::ClientBorder, PointMeans::OuterCorner, PointMeans::OuterCorner, false}, 0,
     true, true, true, std::nullopt, false, ClientBorderWidth},
    // The client area put at the point as the window is mapped, NorthWest gravity after: the
    // place asked for again brings it there, in one move.
    {"client_area_at_the_point_as_it_maps",
     StandInScript{Frame::Reported, PointMeans::ClientArea, PointMeans::OuterCorner, true}, 1, true,
     true, true, ReportedExtents, true, 0},
    // Window managers that read every point the same way, other than the window asks: the place
    // asked for again leaves the window where it is, and the step derived from that brings it
    // there.
    {"client_area_at_the_point_always",
     StandInScript{Frame::Reported, PointMeans::ClientArea, PointMeans::ClientArea, true}, 2, true,
     true, true, ReportedExtents, true, 0},
    {"client_area_at_the_point_plus_the_side_border",
     StandInScript{Frame::Reported, PointMeans::ClientAreaPlusTheSide,
                   PointMeans::ClientAreaPlusTheSide, true},
     2, true, true, true, ReportedExtents, true, 0},
    {"caption_bar_on_the_left_and_the_client_area_at_the_point",
     StandInScript{Frame::LeftCaption, PointMeans::ClientArea, PointMeans::ClientArea, true}, 2,
     true, true, true, LeftCaptionExtents, true, 0},
    {"frame_window_at_the_point_and_its_border_outside",
     StandInScript{Frame::BorderedWindow, PointMeans::FrameWindowInside,
                   PointMeans::FrameWindowInside, false},
     2, true, true, true, std::nullopt, true, FrameWindowBorder},
    // The frame placed only after the map, as the window manager answers the size: until then
    // the client area is where the window was created, at the point, the frame outside it. A
    // request with a place it would read by the window's bottom edge, the frame's whole height
    // too high: none is made.
    {"edge_frame_placed_after_the_map",
     StandInScript{Frame::Edge, PointMeans::OuterCorner, PointMeans::BottomEdge, false, false,
                   Late::PlacesTheFrame},
     0, true, true, true, std::nullopt, true, EdgeBorder},
    // Right at the map, and a later point read as the client area's: nothing asks for one.
    {"places_right_then_moves_on_a_later_request",
     StandInScript{Frame::Reported, PointMeans::OuterCorner, PointMeans::ClientArea, true}, 0, true,
     true, true, ReportedExtents, true, 0},
    // Reparented into a frame window of another size, mapped in the right one later: the first
    // is no frame, and no size is asked for it.
    {"frame_window_of_another_size_before_the_map",
     StandInScript{Frame::BorderedWindow, PointMeans::OuterCorner, PointMeans::OuterCorner, false,
                   false, Late::Maps},
     0, true, true, true, std::nullopt, true, FrameWindowBorder},
    // Requests ignored once mapped, the size asked for too: the window manager never answers
    // the size (the frame leaves more than the form needs), and the window stays where the map
    // put it.
    {"requests_ignored_once_mapped",
     StandInScript{Frame::BorderedWindow, PointMeans::ClientArea, PointMeans::Nothing, false}, 0,
     false, false, false, std::nullopt, true, FrameWindowBorder},
    // A size of the window manager's own is never made the window's: its hints keep the size
    // asked for.
    {"a_size_of_the_window_managers_own_after_the_first_resize",
     StandInScript{Frame::Reported, PointMeans::OuterCorner, PointMeans::OuterCorner, true, true},
     0, true, false, false, ReportedExtents, true, 0},
};

// The test's own look at the X server, with the stand-in window manager if the row has one: how
// a row waits until nothing is in flight, and measures a window and a bare Qt window.
class OnXServer : public ::testing::Test {
 protected:
  void StartOn(const std::optional<StandInScript>& Script) {
    if (Script) {
      windowManager_ = std::make_unique<StandInWindowManager>(Display(), *Script);
      ASSERT_TRUE(windowManager_->Manages()) << "another window manager holds the screen";
    }
    connection_ = xcb_connect(Display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection_), 0);
  }

  void TearDown() override {
    windowManager_.reset();
    if (connection_ != nullptr) xcb_disconnect(connection_);
  }

  xcb_atom_t Atom(std::string_view Name) const { return InternedAtom(connection_, Name); }

  // The window's outermost window on the screen (its frame window, or itself): the outer
  // corner and height, X border included.
  struct Outer {
    QPoint corner;
    int height;
    bool operator==(const Outer&) const = default;
  };  // The same for any window, with what shows a change in a round of it: until a round has
  // brought none, and the window manager has framed the window whole.
  template <typename Progress>
  ::testing::AssertionResult SettleWhile(MarkerFilter& Markers, xcb_window_t Window,
                                         Progress Seen) {
    auto const deadline = std::chrono::steady_clock::now() + WaitLimit;
    for (;;) {
      auto const before = Seen();
      QtRoundTrip();
      if (windowManager_ && !windowManager_->Sync(WaitLimit))
        return ::testing::AssertionFailure() << "the window manager did not answer";
      if (!MarkerPassedThroughQt(Markers, Window))
        return ::testing::AssertionFailure() << "Qt did not see the test's marker";
      if (Seen() == before && !(windowManager_ && windowManager_->Framing())) break;
      if (std::chrono::steady_clock::now() > deadline)
        return ::testing::AssertionFailure() << "the window never came to rest";
    }
    QtRoundTrip();
    return ::testing::AssertionSuccess();
  }

  // Where a bare Qt window comes to under the same window manager, asked the same way: moved,
  // frame included, to the place, and sized to the client area the form needs, before it is
  // shown.
  std::optional<QPoint> BareWindowCorner() {
    std::optional<Outer> const bare = BareWindow();
    if (!bare) return std::nullopt;
    return bare->corner;
  }
  std::optional<Outer> BareWindow() {
    QWidget bare;
    bare.resize(ClientWidth, Compact.neededClientHeight);
    bare.move(Place);
    bare.show();
    auto const window = static_cast<xcb_window_t>(bare.winId());
    MarkerFilter markers(window, Atom("_TEST_MARKER"));
    QCoreApplication::instance()->installNativeEventFilter(&markers);
    bool const settled = SettleWhile(markers, window, [&] { return OnScreen(window); });
    QCoreApplication::instance()->removeNativeEventFilter(&markers);
    if (!settled) return std::nullopt;
    return OnScreen(window);
  }

  // The X server has taken whatever Qt's connection sent before.
  static void QtRoundTrip() {
    xcb_connection_t* const qt =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    RoundTrip(qt);
  }

  // Changes a property of the window's, and lets Qt handle events until it sees the change: by
  // then it has handled every event the X server had for it before.
  bool MarkerPassedThroughQt(MarkerFilter& Markers, xcb_window_t Window) {
    ++Markers.awaited;
    auto const count = static_cast<std::uint32_t>(Markers.awaited);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, Window, Atom("_TEST_MARKER"),
                        XCB_ATOM_INTEGER, 32, 1, &count);
    xcb_flush(connection_);
    QEventLoop loop;
    Markers.loop = &loop;
    QTimer::singleShot(WaitLimit, &loop, &QEventLoop::quit);
    if (Markers.seen < Markers.awaited) loop.exec();
    Markers.loop = nullptr;
    QCoreApplication::processEvents();
    return Markers.seen >= Markers.awaited;
  }

  Outer OnScreen(xcb_window_t Window) const {
    xcb_window_t outermost = Window;
    for (;;) {
      xcb_query_tree_reply_t* const tree =
          xcb_query_tree_reply(connection_, xcb_query_tree(connection_, outermost), nullptr);
      if (tree == nullptr) return {};
      bool const top = tree->parent == tree->root;
      xcb_window_t const parent = tree->parent;
      std::free(tree);
      if (top) break;
      outermost = parent;
    }
    xcb_get_geometry_reply_t* const geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, outermost), nullptr);
    if (geometry == nullptr) return {};
    Outer const outer{{geometry->x, geometry->y}, geometry->height + 2 * geometry->border_width};
    std::free(geometry);
    return outer;
  }

  std::unique_ptr<StandInWindowManager> windowManager_;
  xcb_connection_t* connection_ = nullptr;  // the test's own look at the X server
};

class XWindowSystem : public OnXServer, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    StartOn(GetParam().windowManager);
    if (HasFatalFailure()) return;
    window_ = std::make_unique<QWidget>();
    window_->resize(ClientWidth, Compact.outerHeight);
    system_ = platform::QtWindowSystem::Make(*window_);
    placement_ = std::make_unique<WindowPlacement>(*system_, Place, ClientWidth);
    system_->SendViewsTo([this](std::string_view, const WindowView& View) {
      views_.push_back(View);
      placement_->Observe(View);
    });
    placement_->AskForPlace();
    placement_->SetOuterHeight(Compact.outerHeight, Compact.neededClientHeight);
    window_->show();
    client_ = static_cast<xcb_window_t>(window_->winId());
    markers_ = std::make_unique<MarkerFilter>(client_, Atom("_TEST_MARKER"));
    QCoreApplication::instance()->installNativeEventFilter(markers_.get());
    ASSERT_DOUBLE_EQ(window_->devicePixelRatioF(), Scale());
  }

  void TearDown() override {
    if (markers_) QCoreApplication::instance()->removeNativeEventFilter(markers_.get());
    placement_.reset();
    system_.reset();
    window_.reset();
    OnXServer::TearDown();
  }

  // Waits until nothing is in flight: the X server has taken the window's requests, the window
  // manager has handled them and Qt the events they brought, and a round of that brought the
  // window no new view.
  ::testing::AssertionResult Settle() {
    return SettleWhile(*markers_, client_, [this] { return views_.size(); });
  }

  void SetMode(const Mode& To) {
    placement_->SetOuterHeight(To.outerHeight, To.neededClientHeight);
  }

  Outer OnScreen() const { return OnScreen(client_); }
  using OnXServer::OnScreen;

  xcb_size_hints_t Hints() const {
    xcb_size_hints_t hints{};
    xcb_icccm_get_wm_normal_hints_reply(
        connection_, xcb_icccm_get_wm_normal_hints(connection_, client_), &hints, nullptr);
    return hints;
  }

  std::unique_ptr<QWidget> window_;
  std::unique_ptr<platform::QtWindowSystem> system_;
  std::unique_ptr<WindowPlacement> placement_;
  std::vector<WindowView> views_;
  xcb_window_t client_ = XCB_WINDOW_NONE;
  std::unique_ptr<MarkerFilter> markers_;
};

TEST_P(XWindowSystem, HintsRequestsAndViewsThroughTheModes) {
  const Case& row = GetParam();
  ASSERT_TRUE(Settle());

  // The views handed to the placement.
  ASSERT_FALSE(views_.empty());
  const WindowView& last = views_.back();
  EXPECT_TRUE(last.viewable);
  const xcb_screen_t& screen = ScreenOfDisplay(connection_, Display().c_str());
  EXPECT_EQ(last.screen, QSize(screen.width_in_pixels, screen.height_in_pixels));
  EXPECT_EQ(last.reportedFrame, row.reportedFrame);
  EXPECT_EQ(last.frameWindow.has_value(), row.framed);
  EXPECT_EQ(last.outerBorder, row.border);

  // The place: reached, or no further off than the window manager put the window.
  QPoint const asked = ScreenPixels(Place);
  QPoint const corner = OnScreen().corner;
  if (row.reachesThePlace) {
    EXPECT_LE(Off(corner, asked), 1) << ::testing::PrintToString(corner);
  }
  if (windowManager_) {
    std::optional<QPoint> const atMap = windowManager_->OuterCornerAtMap(client_);
    ASSERT_TRUE(atMap);
    EXPECT_LE(Off(corner, asked), Off(*atMap, asked));
    std::optional<QPoint> const bare = BareWindowCorner();
    ASSERT_TRUE(bare) << "the bare window never came to rest";
    EXPECT_LE(Off(corner, asked), Off(*bare, asked))
        << "the window at " << ::testing::PrintToString(corner) << ", a bare one at "
        << ::testing::PrintToString(*bare);
    std::printf("outer corner %d,%d, a bare window's %d,%d\n", corner.x(), corner.y(), bare->x(),
                bare->y());
  }

  // The request for the frame report, where the window manager says it answers one: on the
  // screen's root (the stand-in hears no other) and before the map.
  if (windowManager_) {
    std::vector<FrameReportRequest> const received = windowManager_->FrameReportRequestsOf(client_);
    bool const answers =
        row.windowManager->answersFrameRequest && (row.windowManager->frame == Frame::Reported ||
                                                   row.windowManager->frame == Frame::LeftCaption);
    ASSERT_EQ(received.size(), answers ? 1U : 0U);
    if (answers) {
      EXPECT_TRUE(received.front().beforeTheMap);
    }
  }

  // Mapped with the client area the mode needs; the sizes asked of the window manager at the
  // start: the one the frame leaves, never one for a frame not yet around the window, and never
  // less than the window had at the map (the frame's share is reached by growing).
  if (windowManager_) {
    std::optional<QSize> const atMap = windowManager_->ClientSizeAtMap(client_);
    ASSERT_TRUE(atMap);
    EXPECT_EQ(*atMap, ScreenPixels(QSize(ClientWidth, Compact.neededClientHeight)));
    for (const ConfigureRequest& request : windowManager_->RequestsOf(client_)) {
      if (request.Resizes()) {
        EXPECT_EQ(request.size, ScreenPixels(placement_->ClientSize()));
        EXPECT_GE(request.size.height(), atMap->height()) << "a shrink after the map";
      }
    }
  }

  for (const Mode& mode : {Compact, Expanded, Compact}) {
    SetMode(mode);
    ASSERT_TRUE(Settle()) << mode.name;
    EXPECT_EQ(placement_->OuterHeight(), mode.outerHeight) << mode.name;
    EXPECT_TRUE(NorthWestAndFixed(Hints(), ScreenPixels(placement_->ClientSize()))) << mode.name;
    if (row.answersSizes) {
      EXPECT_EQ(window_->minimumSize(), placement_->ClientSize()) << mode.name;
      EXPECT_EQ(window_->maximumSize(), placement_->ClientSize()) << mode.name;
    }
    if (row.keepsSizes) {
      EXPECT_LE(std::abs(OnScreen().height - mode.outerHeight * Scale()), 1) << mode.name;
    }
  }

  // The requests the window manager was sent: the moves, the first for the place itself, and
  // each size with the hints that fix it and keep the outer corner.
  if (windowManager_) {
    std::vector<QPoint> moves;
    for (const ConfigureRequest& request : windowManager_->RequestsOf(client_)) {
      if (request.Moves()) moves.push_back(request.point);
      if (request.Resizes()) {
        ASSERT_TRUE(request.hints);
        EXPECT_TRUE(NorthWestAndFixed(*request.hints, request.size));
      }
    }
    EXPECT_EQ(static_cast<int>(moves.size()), row.moves);
    std::printf("moves after the map %zu\n", moves.size());
    if (!moves.empty()) {
      EXPECT_EQ(moves.front(), asked);
    }
  }

  // No jump: from where the window manager first put the window, it moved at most once, to
  // the place.
  if (windowManager_) {
    std::vector<QPoint> const corners = windowManager_->CornersOf(client_);
    ASSERT_FALSE(corners.empty());
    EXPECT_LE(corners.size(), 2U) << ::testing::PrintToString(corners);
    if (corners.size() == 2) {
      EXPECT_LE(Off(corners.back(), asked), 1) << ::testing::PrintToString(corners);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, XWindowSystem, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& Info) {
                           return Info.param.name;
                         });

// ---- The form under a desktop that decides the window's size or leaves requests unanswered ----

// An X server's reply, freed with its owner.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply* Raw) {
  return {Raw, &std::free};
}

// One desktop: the stand-in's script, and whether it gives the window a size of its own, which
// the window then keeps whatever mode it shows.
struct DesktopCase {
  const char* name;
  StandInScript windowManager;
  bool holdsTheSize;
};

void PrintTo(const DesktopCase& Row, std::ostream* Stream) { *Stream << Row.name; }

const DesktopCase DesktopCases[] = {
    // Mapped with the client area at the point, the place asked for again is the place the
    // window has: the window manager sends nothing back.
    {"never_answers_a_same_place_request",
     StandInScript{.frame = Frame::Reported,
                   .atMap = PointMeans::ClientArea,
                   .onRequest = PointMeans::ClientArea,
                   .answersFrameRequest = true,
                   .ignoresSamePlace = true},
     false},
    // A frame window with no report, which leaves more than the form needs: the size it leaves
    // is the first asked after the map.
    {"drops_the_first_resize_after_the_map",
     StandInScript{.frame = Frame::BorderedWindow,
                   .atMap = PointMeans::OuterCorner,
                   .onRequest = PointMeans::OuterCorner,
                   .answersFrameRequest = false,
                   .dropsFirstResize = true},
     false},
    {"refuses_to_shrink_after_the_map",
     StandInScript{.frame = Frame::Reported,
                   .atMap = PointMeans::OuterCorner,
                   .onRequest = PointMeans::OuterCorner,
                   .answersFrameRequest = false,
                   .refusesShrinking = true},
     false},
    // The frame leaves more than the form needs: the window grows into it where it may.
    {"refuses_to_grow_after_the_map",
     StandInScript{.frame = Frame::BorderedWindow,
                   .atMap = PointMeans::OuterCorner,
                   .onRequest = PointMeans::OuterCorner,
                   .answersFrameRequest = false,
                   .refusesGrowing = true},
     false},
    {"a_size_of_its_own_with_no_state",
     StandInScript{.frame = Frame::Reported,
                   .atMap = PointMeans::OuterCorner,
                   .onRequest = PointMeans::OuterCorner,
                   .answersFrameRequest = true,
                   .sizeOfItsOwn = QSize(640, 480)},
     true},
    {"keeps_full_screen_imposed_twice",
     StandInScript{.frame = Frame::Reported,
                   .atMap = PointMeans::OuterCorner,
                   .onRequest = PointMeans::OuterCorner,
                   .answersFrameRequest = true,
                   .keepsFullScreen = true},
     true},
};

// The calculator's window under the row's desktop, driven through the X server as a person
// does, and measured on the screen, through its accessibility interfaces and in Config.ini.
class FormUnderDesktop : public OnXServer, public ::testing::WithParamInterface<DesktopCase> {
 protected:
  void SetUp() override {
    StartOn(GetParam().windowManager);
    if (HasFatalFailure()) return;
    form_ = std::make_unique<TForm1>();
    form_->show();
    client_ = static_cast<xcb_window_t>(form_->winId());
    markers_ = std::make_unique<MarkerFilter>(client_, Atom("_TEST_MARKER"));
    QCoreApplication::instance()->installNativeEventFilter(markers_.get());
  }

  void TearDown() override {
    if (markers_) QCoreApplication::instance()->removeNativeEventFilter(markers_.get());
    form_.reset();
    OnXServer::TearDown();
  }

  ::testing::AssertionResult Settle() {
    return SettleWhile(*markers_, client_, [this] { return OnScreen(client_); });
  }

  // A click of the first button at a point of the client area, in 96-dpi pixels, as the X
  // server gets it from a device; handled once the window has settled.
  ::testing::AssertionResult ClickAt(QPoint Point) {
    QPoint const at = ClientOrigin() + ScreenPixels(Point);
    std::string const command =
        "xdotool mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1";
    if (std::system(command.c_str()) != 0) return ::testing::AssertionFailure() << command;
    return Settle();
  }

  // The client area's top-left corner and size on the screen.
  QPoint ClientOrigin() const {
    auto const place = Owned(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, client_, Root(), 0, 0), nullptr));
    return place ? QPoint(place->dst_x, place->dst_y) : QPoint();
  }
  QSize ClientOnScreen() const {
    auto const geometry =
        Owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, client_), nullptr));
    return geometry ? QSize(geometry->width, geometry->height) : QSize();
  }
  xcb_window_t Root() const { return ScreenOfDisplay(connection_, Display().c_str()).root; }

  // The pixels of the client area below the form, as the screen shows them, that are not the
  // window's colour: none where the window is painted and nothing of the form spills.
  int ForeignPixelsBelowTheForm() const {
    QSize const client = ClientOnScreen();
    // The form's lower edge, and a pixel of rounding at fractional scales.
    int const top = static_cast<int>(std::ceil(form_->NeededClientHeight() * Scale())) + 1;
    if (top >= client.height()) return 0;
    QPoint const origin = ClientOrigin();
    auto const height = static_cast<std::uint16_t>(client.height() - top);
    auto const width = static_cast<std::uint16_t>(client.width());
    auto const image = Owned(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(),
                      static_cast<std::int16_t>(origin.x()),
                      static_cast<std::int16_t>(origin.y() + top), width, height, ~0U),
        nullptr));
    if (!image) return -1;
    QColor const colour = form_->palette().color(QPalette::Window);
    const std::uint8_t* const pixels = xcb_get_image_data(image.get());
    int const length = xcb_get_image_data_length(image.get());
    int foreign = 0;
    constexpr int BytesPerPixel = 4;  // blue, green, red, unused
    for (int at = 0; at + BytesPerPixel <= length; at += BytesPerPixel) {
      if (pixels[at] != colour.blue() || pixels[at + 1] != colour.green() ||
          pixels[at + 2] != colour.red())
        ++foreign;
    }
    return foreign;
  }

  // Whether the screen comes to show the window's colour alone below the form: Qt paints what
  // a window gains a moment after it takes the size.
  ::testing::AssertionResult PaintedBelowTheForm() const {
    int foreign = 0;
    if (QTest::qWaitFor(
            [&] {
              foreign = ForeignPixelsBelowTheForm();
              return foreign == 0;
            },
            WaitMilliseconds())) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "waited for the window's colour alone below the form; last seen " << foreign
           << " pixels of another";
  }

  static int WaitMilliseconds() {
    return static_cast<int>(std::chrono::milliseconds(WaitLimit).count());
  }

  // The form's own rectangle, in the window; an empty one where the window has none.
  QRect FormArea() const {
    auto const* const area = form_->findChild<QWidget*>(QStringLiteral("FormArea"));
    return area == nullptr ? QRect() : area->geometry();
  }

  // Whether "Cos" is hidden from whoever reads the window through its accessibility interfaces.
  bool CosShownToAssistiveTechnology() const {
    QAccessibleInterface* const cos = QAccessible::queryAccessibleInterface(form_->SpeedButton6);
    return cos != nullptr && !cos->state().invisible;
  }

  // Whether the height the window gives is the outer height on the screen, to a screen pixel;
  // a request let go at its bound may make it so only a moment after the window settled.
  ::testing::AssertionResult HeightIsTheOnesOnTheScreen() {
    auto const matches = [this] {
      return std::abs(form_->Height() * Scale() - OnScreen(client_).height) <= 1;
    };
    if (QTest::qWaitFor(matches, WaitMilliseconds())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window gives " << form_->Height()
                                         << ", the screen shows " << OnScreen(client_).height;
  }

  std::unique_ptr<TForm1> form_;
  xcb_window_t client_ = XCB_WINDOW_NONE;
  std::unique_ptr<MarkerFilter> markers_;
};

TEST_P(FormUnderDesktop, TheFormIsWholeNothingHiddenShowsAndNothingMovesUnderTheUsersHand) {
  const DesktopCase& row = GetParam();
  ASSERT_TRUE(Settle());
  QPoint const cos = form_->SpeedButton6->geometry().center();
  Outer const atStart = OnScreen(client_);
  for (const char* moment : {"as first shown", "after More and Less"}) {
    SCOPED_TRACE(moment);
    // The form whole in the client area; below it the window's colour, and no "Cos".
    EXPECT_EQ(FormArea(), QRect(0, 0, ClientWidth, Compact.neededClientHeight));
    EXPECT_GE(ClientOnScreen().height() + 1, ScreenPixels(FormArea().size()).height());
    EXPECT_TRUE(PaintedBelowTheForm());
    EXPECT_FALSE(CosShownToAssistiveTechnology());
    if (ClientOnScreen().height() > ScreenPixels(cos).y()) {
      ASSERT_TRUE(ClickAt(cos));
      EXPECT_EQ(form_->Edit5->text(), "0") << "\"Cos\" was clicked";
    }
    EXPECT_TRUE(HeightIsTheOnesOnTheScreen());
    if (std::string_view(moment) != "as first shown") break;

    // The user's click, then the modes: nothing moves the window from the click on.
    ASSERT_TRUE(ClickAt({form_->SpeedButton3->geometry().center().x(), 38}));
    std::size_t const corners = windowManager_->CornersOf(client_).size();
    ASSERT_TRUE(ClickAt(form_->More->geometry().center()));
    EXPECT_EQ(FormArea().height(), Expanded.neededClientHeight);
    EXPECT_TRUE(PaintedBelowTheForm());
    EXPECT_TRUE(HeightIsTheOnesOnTheScreen());
    if (row.holdsTheSize) {
      EXPECT_EQ(OnScreen(client_), atStart) << "the window left the size the desktop gave";
    }
    ASSERT_TRUE(ClickAt(form_->Less->geometry().center()));
    EXPECT_EQ(windowManager_->CornersOf(client_).size(), corners)
        << ::testing::PrintToString(windowManager_->CornersOf(client_));
  }

  // Config.ini gets the outer height on the screen.
  TCloseAction action = TCloseAction::caHide;
  form_->FormClose(form_.get(), action);
  std::string const written = ReadFile(settings::SettingsFilePath());
  EXPECT_NE(written.find("Height=" + std::to_string(form_->Height()) + "\n"), std::string::npos)
      << written;

  // Never taller, nor further off the place, than a bare Qt window asked the same way, for the
  // form's client area; where the desktop lets the window grow after its map, no taller than
  // that or the mode's height, to a screen pixel.
  std::optional<Outer> const bare = BareWindow();
  ASSERT_TRUE(bare) << "the bare window never came to rest";
  bool const keepsTheSizeAtTheMap =
      row.windowManager.refusesGrowing || row.windowManager.dropsFirstResize;
  int const modesHeight = ScreenPixels(QSize(0, Compact.outerHeight)).height() + 1;
  EXPECT_LE(atStart.height,
            keepsTheSizeAtTheMap ? bare->height : std::max(bare->height, modesHeight));
  EXPECT_LE(Off(atStart.corner, ScreenPixels(Place)), Off(bare->corner, ScreenPixels(Place)));
}

INSTANTIATE_TEST_SUITE_P(Desktops, FormUnderDesktop, ::testing::ValuesIn(DesktopCases),
                         [](const ::testing::TestParamInfo<DesktopCase>& Info) {
                           return Info.param.name;
                         });

}  // namespace

// The tests run on an X server of their own, which Qt connects to as the application starts.
// With TEST_ON_SECOND_SCREEN set, the server has a second screen of another size, and the
// display named picks it: the window, the window manager and the screen are all on that one.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  bool const onSecondScreen = std::getenv("TEST_ON_SECOND_SCREEN") != nullptr;
  VirtualXServer const server(onSecondScreen
                                  ? std::vector<std::string>{"-screen", "1", "1024x768x24"}
                                  : std::vector<std::string>{});
  if (server.Display().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return EXIT_FAILURE;
  }
  setenv("DISPLAY", (server.Display() + (onSecondScreen ? ".1" : "")).c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
