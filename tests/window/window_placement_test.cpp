// The window's placement, without a display: the frame a window system reports, on screens of
// any scale, gives the outer height and client size; the sequences real window managers sent to
// the window, replayed, call for the requests the window made under them; and hand-made views
// show what is never taken as a frame or a reason to move.
#include "window/window_placement.h"

#include <algorithm>
#include <chrono>
#include <concepts>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <QCoreApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using platform::WindowSystem;
using platform::WindowView;

constexpr QPoint Place(279, 154);
constexpr int ClientWidth = 241;
constexpr int Compact = 128, CompactNeeds = 97;
constexpr int Expanded = 208, ExpandedNeeds = 174;
constexpr QSize Screen(1280, 1024);

// A window system that writes down what it is asked, in 96-dpi pixels, and numbers each
// move from 1 on.
class FakeWindowSystem : public WindowSystem {
 public:
  explicit FakeWindowSystem(qreal Scale) : scale_(Scale) {}
  platform::RequestNumber MoveOuterCorner(QPoint To) override {
    requests.push_back("move " + std::to_string(To.x()) + "," + std::to_string(To.y()));
    return ++moves_;
  }
  platform::RequestNumber ResizeClient(QSize Size) override {
    requests.push_back("resize " + std::to_string(Size.width()) + "x" +
                       std::to_string(Size.height()));
    ++resizes;
    lastSize = Size;
    return 0;  // every view follows it
  }
  void TakeAnySize() override { requests.emplace_back("any size"); }
  qreal DevicePixelRatio() const override { return scale_; }

  std::vector<std::string> requests;
  int resizes = 0;
  QSize lastSize;

 private:
  qreal scale_;
  platform::RequestNumber moves_ = 0;
};

// A placement as the window starts it: the place asked for and the compact mode set.
struct StartedPlacement {
  explicit StartedPlacement(qreal Scale) : system(Scale), placement(system, Place, ClientWidth) {
    placement.AskForPlace();
    placement.SetOuterHeight(Compact, CompactNeeds);
    system.requests.clear();
  }
  FakeWindowSystem system;
  WindowPlacement placement;
};

WindowView Mapped(QRect Client) {
  WindowView view;
  view.client = Client;
  view.viewable = true;
  view.screen = Screen;
  return view;
}

WindowView Reported(QRect Client, QMargins Frame) {
  WindowView view = Mapped(Client);
  view.reportedFrame = Frame;
  return view;
}

// ---- The two kinds of pixel -------------------------------------------------------------

// A value in screen pixels is none in 96-dpi pixels, nor the other way round: they neither
// convert, compare nor subtract, and only a Ratio turns one into the other. Whole pixels widen to
// fractional ones within a space, and only that way.
template <typename From, typename Less>
concept Subtractable = std::is_invocable_v<std::minus<>, From, Less>;

static_assert(!std::is_constructible_v<pixels::Design<QPoint>, pixels::Screen<QPoint>>);
static_assert(!std::is_constructible_v<pixels::Screen<QPointF>, pixels::Design<QPoint>>);
static_assert(!std::is_constructible_v<pixels::Design<QSize>, pixels::Screen<QSize>>);
static_assert(!std::equality_comparable_with<pixels::Screen<QSize>, pixels::Design<QSize>>);
static_assert(!Subtractable<pixels::Screen<QPointF>, pixels::Design<QPointF>>);
static_assert(std::is_constructible_v<pixels::Screen<QPointF>, pixels::Screen<QPoint>>);
static_assert(!std::is_constructible_v<pixels::Screen<QPoint>, pixels::Screen<QPointF>>);
static_assert(std::equality_comparable<pixels::Screen<QSize>>);
static_assert(Subtractable<pixels::Screen<QPointF>, pixels::Screen<QPointF>>);

// ---- The rules: frames at scales 1, 1.5 and 2 -------------------------------------------

struct FrameCase {
  const char* name;
  QMargins screenFrame;  // left, top, right, bottom in screen pixels
  qreal scale;
  int compactOuter, compactClient;
  int expandedOuter, expandedClient;
};

void PrintTo(const FrameCase& Case, std::ostream* Stream) { *Stream << Case.name; }

const FrameCase FrameCases[] = {
    {"no_frame", {0, 0, 0, 0}, 1, 128, 128, 208, 208},
    {"caption_19_frames_3", {3, 22, 3, 3}, 1, 128, 103, 208, 183},
    {"thin_frame_20_1", {1, 20, 1, 1}, 1, 128, 107, 208, 187},
    {"frame_31_exactly_leaves_97", {2, 29, 2, 2}, 1, 128, 97, 208, 177},
    // The bottom of the frame counts: 30 above and 8 below leave less than 97.
    {"caption_30_bottom_8_grows", {4, 30, 4, 8}, 1, 135, 97, 212, 174},
    {"caption_37_grows_both", {0, 37, 0, 0}, 1, 134, 97, 211, 174},
    {"caption_41_grows_both", {0, 41, 0, 0}, 1, 138, 97, 215, 174},
    {"caption_37_at_scale_1_5", {0, 37, 0, 0}, 1.5, 128, 103, 208, 183},
    {"caption_60_at_scale_1_5_grows", {0, 60, 0, 0}, 1.5, 137, 97, 214, 174},
    {"thin_frame_at_scale_2", {1, 20, 1, 1}, 2, 128, 118, 208, 198},
    {"caption_41_at_scale_2", {0, 41, 0, 0}, 2, 128, 108, 208, 188},
};

class FrameRules : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameRules, GiveOuterHeightsAndClientSizes) {
  const FrameCase& row = GetParam();
  StartedPlacement started(row.scale);
  WindowPlacement& placement = started.placement;
  placement.Observe(Reported({419, 261, 362, 192}, row.screenFrame));

  EXPECT_EQ(placement.OuterHeight(), row.compactOuter);
  EXPECT_EQ(placement.ClientSize(), QSize(ClientWidth, row.compactClient));
  EXPECT_GE(placement.ClientSize().height(), CompactNeeds);

  placement.SetOuterHeight(Expanded, ExpandedNeeds);
  EXPECT_EQ(placement.OuterHeight(), row.expandedOuter);
  EXPECT_EQ(placement.ClientSize(), QSize(ClientWidth, row.expandedClient));
  EXPECT_GE(placement.ClientSize().height(), ExpandedNeeds);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameRules, ::testing::ValuesIn(FrameCases),
                         [](const ::testing::TestParamInfo<FrameCase>& Info) {
                           return Info.param.name;
                         });

TEST(FrameRules, AnOuterHeightNoModeNeedsIsKeptWhateverTheFrame) {
  StartedPlacement started(1);
  started.placement.SetOuterHeight(60, 0);
  started.placement.Observe(Reported({279, 195, 241, 19}, {0, 41, 0, 0}));
  EXPECT_EQ(started.placement.OuterHeight(), 60);
  EXPECT_EQ(started.placement.ClientSize().height(), 19);
}

// Before any frame is known the window asks for the client area the mode needs, so that the
// height a frame leaves beyond it is reached by growing: a window manager may refuse a fixed-size
// window a shrink after the map.
TEST(FrameRules, TheWindowStartsAtItsPlaceWithTheFormsClientAreaBeforeAnyFrameIsKnown) {
  FakeWindowSystem system(1);
  WindowPlacement placement(system, Place, ClientWidth);
  placement.AskForPlace();
  placement.SetOuterHeight(Compact, CompactNeeds);
  EXPECT_THAT(system.requests, ::testing::ElementsAre("move 279,154", "resize 241x97"));
  EXPECT_EQ(placement.OuterHeight(), Compact);
  placement.SetOuterHeight(Expanded, ExpandedNeeds);
  EXPECT_EQ(placement.ClientSize(), QSize(ClientWidth, ExpandedNeeds));
}

// Whatever frame a view then shows, no size asked after it is less than the one asked before
// the map: the frame's share of the mode's height comes as growth.
TEST_P(FrameRules, NeverAskLessThanTheClientAreaAskedBeforeTheMap) {
  const FrameCase& row = GetParam();
  FakeWindowSystem system(row.scale);
  WindowPlacement placement(system, Place, ClientWidth);
  placement.SetOuterHeight(Compact, CompactNeeds);
  QSize const beforeTheMap = placement.ClientSize();
  placement.Observe(Reported({419, 261, 362, 192}, row.screenFrame));
  EXPECT_GE(placement.ClientSize().height(), beforeTheMap.height());
}

// ---- Sequences real window managers sent ------------------------------------------------

// One recorded sequence: the screen's scale, and each view the window read, in order, with the
// time since the show. A line of the file is "scale S", a view "CHANGE viewable=V
// client=X,Y,W,H [frame=L,T,R,B] [window=X,Y,W,H,BORDER | border=BORDER] at=MICROSECONDS" (the
// frame report, and the frame window or the window's own X border), or a comment after '#'.
struct RecordedView {
  WindowView view;
  std::chrono::microseconds at{0};
};

struct Sequence {
  qreal scale = 1;
  std::vector<RecordedView> views;
};

std::vector<int> Numbers(const std::string& Text) {
  std::vector<int> numbers;
  std::istringstream stream(Text);
  std::string part;
  while (std::getline(stream, part, ',')) numbers.push_back(std::stoi(part));
  return numbers;
}

RecordedView ParseView(const std::string& Line) {
  RecordedView recorded;
  WindowView& view = recorded.view;
  view.screen = Screen;
  std::istringstream words(Line);
  std::string word;
  words >> word;  // the change the window was told of
  while (words >> word) {
    std::size_t const equals = word.find('=');
    std::string const key = word.substr(0, equals);
    std::vector<int> const n = Numbers(word.substr(equals + 1));
    if (key == "viewable") view.viewable = n.at(0) != 0;
    if (key == "client") view.client = QRect(n.at(0), n.at(1), n.at(2), n.at(3));
    if (key == "frame") view.reportedFrame = QMargins(n.at(0), n.at(1), n.at(2), n.at(3));
    if (key == "window") {
      view.frameWindow = QRect(n.at(0), n.at(1), n.at(2), n.at(3));
      view.outerBorder = n.at(4);
    }
    if (key == "border") view.outerBorder = n.at(0);
    if (key == "at") recorded.at = std::chrono::microseconds(n.at(0));
  }
  return recorded;
}

Sequence ReadSequence(const std::string& Name) {
  std::ifstream file(std::string(WM_SEQUENCES) + "/" + Name + ".txt");
  EXPECT_TRUE(file) << Name;
  Sequence sequence;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("scale ", 0) == 0) {
      sequence.scale = std::stod(line.substr(6));
    } else {
      sequence.views.push_back(ParseView(line));
    }
  }
  return sequence;
}

struct SequenceCase {
  const char* name;                   // the file in wm_sequences/
  std::vector<std::string> requests;  // what the window asks once started
  int outerHeight;                    // the compact outer height at the end
};

void PrintTo(const SequenceCase& Case, std::ostream* Stream) { *Stream << Case.name; }

const SequenceCase SequenceCases[] = {
    // Mapped with the form's client area, which the absence of a frame lets grow.
    {"none", {"resize 241x128"}, 128},
    // Its frame report comes before the map, answering the request for it.
    {"openbox", {"resize 241x107"}, 128},
    {"openbox_qt_scale_factor_2", {"resize 241x118"}, 128},
    // A 37-pixel caption leaves the client area no more than it needs: the window keeps the one
    // it was mapped with, and its outer height grows.
    {"metacity", {}, 134},
    {"metacity_xft_dpi_144", {"resize 241x103"}, 128},
    // No frame report: the frame window, with its 2-pixel X border, is the frame.
    {"twm", {}, 128},
    // Reparented first into a 10-pixel frame window at -15,-15: not yet a frame.
    {"i3", {"resize 241x108"}, 128},
    // A frame window not yet mapped, before the report: not yet a frame.
    {"fluxbox", {"resize 241x107"}, 128},
    {"icewm", {"resize 241x99"}, 128},
    {"jwm", {}, 128},
    // The same window managers recorded again while the machine was busy, where their events
    // came in other orders, with other views in between (twm's in the same).
    {"openbox_busy", {"resize 241x107"}, 128},
    {"openbox_qt_scale_factor_2_busy", {"resize 241x118"}, 128},
    {"metacity_xft_dpi_144_busy", {"resize 241x103"}, 128},
    {"twm_busy", {}, 128},
};

class RecordedSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(RecordedSequence, CallsForTheRequestsTheWindowMadeUnderIt) {
  const SequenceCase& row = GetParam();
  Sequence const sequence = ReadSequence(row.name);
  ASSERT_FALSE(sequence.views.empty());
  StartedPlacement started(sequence.scale);
  for (const RecordedView& recorded : sequence.views) started.placement.Observe(recorded.view);
  EXPECT_EQ(started.system.requests, row.requests);
  EXPECT_EQ(started.placement.OuterHeight(), row.outerHeight);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RecordedSequence, ::testing::ValuesIn(SequenceCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& Info) {
                           return Info.param.name;
                         });

// ---- The bound, from the answers the window managers gave ----------------------------------

// How many times the longest answer recorded the bound is: room for a machine far busier than
// the busiest recording, and for a window manager slower than any recorded.
constexpr int BoundMargin = 10;

// The longest a recorded window manager took to answer a size the window asked for: from the
// view at which the window asked for it to the first that shows it, in screen pixels. Every
// size asked for is answered within the recording. (The recorded window managers place the
// window as they map it: no recording has the window ask for a place.)
std::chrono::microseconds LongestSizeAnswer(const std::string& Name) {
  Sequence const sequence = ReadSequence(Name);
  StartedPlacement started(sequence.scale);
  std::optional<std::pair<QSize, std::chrono::microseconds>> awaited;
  std::chrono::microseconds longest{0};
  for (const RecordedView& recorded : sequence.views) {
    if (awaited && recorded.view.client.size() == awaited->first) {
      longest = std::max(longest, recorded.at - awaited->second);
      awaited.reset();
    }
    int const resizes = started.system.resizes;
    started.placement.Observe(recorded.view);
    if (started.system.resizes > resizes) {
      awaited = {(QSizeF(started.system.lastSize) * sequence.scale).toSize(), recorded.at};
    }
  }
  EXPECT_FALSE(awaited) << Name << ": a size asked for is never shown";
  return longest;
}

TEST(AnswerBound, OutlastsTheLongestRecordedAnswerByItsMargin) {
  std::chrono::microseconds longest{0};
  for (const SequenceCase& row : SequenceCases) {
    longest = std::max(longest, LongestSizeAnswer(row.name));
  }
  ASSERT_GT(longest.count(), 0) << "no recording shows an answer's time";
  std::printf("the longest answer recorded: %lld us\n", static_cast<long long>(longest.count()));
  EXPECT_GE(WindowPlacement::AnswerBound, BoundMargin * longest);
}

// ---- What is never a frame, and never a reason to move ------------------------------------

struct ViewsCase {
  const char* name;
  std::vector<WindowView> views;
  std::vector<std::string> requests;
};

void PrintTo(const ViewsCase& Case, std::ostream* Stream) { *Stream << Case.name; }

WindowView InFrameWindow(QRect Client, QRect FrameWindow, int Border) {
  WindowView view = Mapped(Client);
  view.frameWindow = FrameWindow;
  view.outerBorder = Border;
  return view;
}

// The same view, where the window system keeps the window's place to itself (Wayland).
WindowView PlaceUnknown(WindowView View) {
  View.placeKnown = false;
  return View;
}

// The same view, read at an event that followed the window's request of that number (the
// place asked for before the map is the first, each step's the next).
WindowView Following(WindowView View, platform::RequestNumber Request) {
  View.followedRequest = Request;
  return View;
}

WindowView OnScreen(WindowView View, QSize Size) {
  View.screen = Size;
  return View;
}

const ViewsCase ViewsCases[] = {
    // Framed by nothing but an X border of its own: the border is the frame.
    {"own_x_border_is_the_frame",
     {[] {
       WindowView view = Mapped({280, 155, 241, 97});
       view.outerBorder = 1;
       return view;
     }()},
     {"resize 241x126"}},
    // Reparented into a frame window the window manager has yet to size: no frame yet.
    {"frame_window_not_yet_around_the_window",
     {InFrameWindow({279, 154, 241, 97}, {279, 154, 1, 1}, 0)},
     {}},
    // A frame window around the window before the map, of a size the map changes: no frame.
    {"frame_window_before_the_map",
     {[] {
        WindowView view = InFrameWindow({280, 174, 241, 97}, {279, 154, 243, 139}, 1);
        view.viewable = false;
        return view;
      }(),
      InFrameWindow({280, 174, 241, 105}, {279, 154, 243, 126}, 1)},
     {"resize 241x105"}},
    {"absurd_reports_ignored",
     {Reported({279, 154, 241, 97}, {-5, 20, 1, 1}), Reported({279, 154, 241, 97}, {0, 2000, 0, 0}),
      Reported({279, 154, 241, 97}, {1500, 20, 1, 1})},
     {}},
    // Wider than a portrait screen, though not as wide as the screen is high.
    {"frame_wider_than_a_portrait_screen_ignored",
     {OnScreen(Reported({279, 154, 241, 97}, {550, 20, 550, 1}), {1024, 1280})},
     {}},
    // The client area's place is unknown, not at 0,0 or wherever the view says: never moved.
    {"place_unknown_never_moved",
     {PlaceUnknown(Reported({279, 154, 241, 107}, {1, 20, 1, 1})),
      PlaceUnknown(Reported({279, 154, 241, 107}, {1, 20, 1, 1}))},
     {"resize 241x107"}},
    // A frame report before the map gives the height; the place waits for the map.
    {"report_before_the_map",
     {[] {
       WindowView view = Reported({0, 0, 241, 97}, {1, 20, 1, 1});
       view.viewable = false;
       return view;
     }()},
     {"resize 241x107"}},
    // Placed somewhere else first (on its way), then at the place: never moved.
    {"shown_elsewhere_then_placed",
     {Reported({100, 100, 241, 107}, {1, 20, 1, 1}), Reported({280, 174, 241, 107}, {1, 20, 1, 1})},
     {"resize 241x107"}},
    // Placed by the window manager's own rules, neither frame nor client area at the place.
    {"placed_by_its_own_rules",
     {Reported({286, 190, 241, 107}, {1, 20, 1, 1})},
     {"resize 241x107"}},
    // At its place, then moved by the user to where its client area is the place.
    {"moved_by_the_user_after_it_was_placed",
     {Reported({280, 174, 241, 107}, {1, 20, 1, 1}), Reported({279, 154, 241, 107}, {1, 20, 1, 1})},
     {"resize 241x107"}},
    // A screen pixel off either way is at the place: settled, so the user's move stays.
    {"a_pixel_below_the_place_then_moved_by_the_user",
     {Reported({280, 175, 241, 107}, {1, 20, 1, 1}), Reported({279, 154, 241, 107}, {1, 20, 1, 1})},
     {"resize 241x107"}},
    {"a_pixel_right_of_the_place_then_moved_by_the_user",
     {Reported({281, 174, 241, 107}, {1, 20, 1, 1}), Reported({279, 154, 241, 107}, {1, 20, 1, 1})},
     {"resize 241x107"}},
    // The client area put at the place with the frame outside it, the gravity applied only to a
    // later request: the place asked for again (the window's second move) brings the outer
    // corner there, in one move. At the place, nothing more.
    {"client_area_put_at_the_place",
     {Reported({279, 154, 241, 107}, {1, 20, 1, 1}), Reported({280, 174, 241, 107}, {1, 20, 1, 1}),
      Reported({500, 300, 241, 107}, {1, 20, 1, 1})},
     {"resize 241x107", "move 279,154"}},
    // A view read at an event from before the step's request, the window where the map put it,
    // is no answer, though an answer that leaves the window where it was looks the same.
    {"a_view_from_before_the_answer_is_no_answer",
     {Reported({279, 154, 241, 107}, {1, 20, 1, 1}),
      Following(Reported({279, 154, 241, 107}, {1, 20, 1, 1}), 1),
      Following(Reported({280, 174, 241, 107}, {1, 20, 1, 1}), 2)},
     {"resize 241x107", "move 279,154"}},
    // Every point read as the client area's: the place asked for again leaves the window where
    // it was, and the step derived from that brings it to the place.
    {"the_place_read_as_the_client_areas_again",
     {Reported({279, 154, 241, 107}, {1, 20, 1, 1}),
      Following(Reported({279, 154, 241, 107}, {1, 20, 1, 1}), 2),
      Following(Reported({280, 174, 241, 107}, {1, 20, 1, 1}), 3)},
     {"resize 241x107", "move 279,154", "move 280,174"}},
    // A pixel below the place is at it.
    {"client_area_a_pixel_below_the_place",
     {Reported({279, 155, 241, 107}, {1, 20, 1, 1})},
     {"resize 241x107", "move 279,154"}},
    // The client area at the place before the window has the size asked for: the window manager
    // has yet to place the frame, which it does as it answers the size. No step.
    {"no_look_before_the_size_asked_for",
     {Reported({279, 154, 241, 97}, {1, 20, 1, 1}), Reported({280, 174, 241, 107}, {1, 20, 1, 1})},
     {"resize 241x107"}},
    // The first step comes closer, the second, derived from it, ends further off: the point of
    // the best look is asked for again, and then nothing more, whatever the window manager does.
    {"a_step_no_closer_goes_back_to_the_best",
     {Reported({280, 184, 241, 107}, {1, 20, 1, 1}), Reported({280, 168, 241, 107}, {1, 20, 1, 1}),
      Reported({280, 190, 241, 107}, {1, 20, 1, 1}), Reported({280, 170, 241, 107}, {1, 20, 1, 1})},
     {"resize 241x107", "move 279,154", "move 279,160", "move 279,154"}},
    // A step answered by a move further than the frame: the user's, or the window manager's
    // own; kept.
    {"moved_far_after_a_step",
     {Reported({280, 184, 241, 107}, {1, 20, 1, 1}), Reported({600, 400, 241, 107}, {1, 20, 1, 1}),
      Reported({280, 184, 241, 107}, {1, 20, 1, 1})},
     {"resize 241x107", "move 279,154"}},
};

class Views : public ::testing::TestWithParam<ViewsCase> {};

TEST_P(Views, CallForNoMoreThanTheirRequests) {
  const ViewsCase& row = GetParam();
  StartedPlacement started(1);
  for (const WindowView& view : row.views) started.placement.Observe(view);
  EXPECT_EQ(started.system.requests, row.requests);
}

INSTANTIATE_TEST_SUITE_P(Views, Views, ::testing::ValuesIn(ViewsCases),
                         [](const ::testing::TestParamInfo<ViewsCase>& Info) {
                           return Info.param.name;
                         });

// ---- The size the desktop holds, and requests let go --------------------------------------

constexpr QMargins ThinFrame(1, 20, 1, 1);  // leaves the compact mode a client area of 107

WindowView Enlarged(WindowView View) {
  View.enlarged = true;
  return View;
}

struct HoldCase {
  const char* name;
  std::vector<WindowView> views;
  bool letGo;  // the requests let go (the bound, or the user's input) after the views
  std::vector<std::string> requests;
  int outerHeight;  // then
  bool sizeHeld;
};

void PrintTo(const HoldCase& Case, std::ostream* Stream) { *Stream << Case.name; }

const HoldCase HoldCases[] = {
    // A size never asked for, given again when asked once more: the desktop's, taken.
    {"a_size_of_its_own_asked_again_once_then_taken",
     {Reported({279, 174, 241, 107}, ThinFrame), Reported({0, 20, 640, 480}, ThinFrame),
      Reported({0, 20, 640, 480}, ThinFrame)},
     false,
     {"resize 241x107", "resize 241x107", "any size"},
     501,
     true},
    // Given once, then the size asked for: answered.
    {"a_size_of_its_own_once_then_the_one_asked_for",
     {Reported({279, 174, 241, 107}, ThinFrame), Reported({0, 20, 640, 480}, ThinFrame),
      Reported({279, 174, 241, 107}, ThinFrame)},
     false,
     {"resize 241x107", "resize 241x107"},
     Compact,
     false},
    // Full screen or maximised, the size is the state's, no answer.
    {"a_state_s_size_is_no_answer",
     {Reported({279, 174, 241, 107}, ThinFrame),
      Enlarged(Reported({0, 0, 1024, 768}, {0, 0, 0, 0}))},
     false,
     {"resize 241x107"},
     Compact,
     false},
    // The size asked for after the map never comes: let go, the height is the window's, no
    // taller than the frame around the client area it was mapped with.
    {"a_dropped_resize_let_go",
     {Reported({279, 174, 241, 97}, ThinFrame), Reported({279, 174, 241, 97}, ThinFrame)},
     true,
     {"resize 241x107"},
     118,
     false},
    // A step let go: its late answer moves nothing.
    {"a_step_let_go",
     {Reported({279, 154, 241, 107}, ThinFrame)},
     true,
     {"resize 241x107", "move 279,154"},
     Compact,
     false},
};

class DesktopHolds : public ::testing::TestWithParam<HoldCase> {};

TEST_P(DesktopHolds, TheSizeAndPlaceAskedForAndTheHeightGiven) {
  const HoldCase& row = GetParam();
  StartedPlacement started(1);
  for (const WindowView& view : row.views) started.placement.Observe(view);
  if (row.letGo) {
    started.placement.LetGo();
    // The answer to the step, late: a second step would follow it.
    started.placement.Observe(Following(Reported({279, 154, 241, 107}, ThinFrame), 2));
    started.placement.Observe(Reported({279, 174, 241, 97}, ThinFrame));
  }
  EXPECT_EQ(started.system.requests, row.requests);
  EXPECT_EQ(started.placement.OuterHeight(), row.outerHeight);
  EXPECT_EQ(started.placement.SizeHeld(), row.sizeHeld);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopHolds, ::testing::ValuesIn(HoldCases),
                         [](const ::testing::TestParamInfo<HoldCase>& Info) {
                           return Info.param.name;
                         });

// Held in a state, the window asks for no size and gives the height it has; let go, it asks for
// its mode's size again.
TEST(DesktopHolds, AStateAsksNothingUntilItIsLeft) {
  StartedPlacement started(1);
  WindowPlacement& placement = started.placement;
  placement.Observe(Mapped({279, 154, 241, 97}));
  placement.SetHeldByState(true);
  placement.Observe(Enlarged(Mapped({0, 0, 1024, 768})));
  placement.SetOuterHeight(Expanded, ExpandedNeeds);
  EXPECT_EQ(placement.OuterHeight(), 768);
  placement.SetHeldByState(false);
  EXPECT_EQ(placement.OuterHeight(), Expanded);
  EXPECT_THAT(started.system.requests,
              ::testing::ElementsAre("resize 241x128", "any size", "resize 241x208"));
}

}  // namespace

namespace {

// ---- A frame the compositor keeps to itself -------------------------------------------------

WindowView FrameUnknown(QRect Client) {
  WindowView view = Mapped(Client);
  view.placeKnown = false;
  view.frameKnown = false;
  return view;
}

// Where the compositor draws the frame and tells its size to nobody, or draws none, the client
// area is what the mode needs (no empty strip under its lowest control) and the outer height is
// the mode's, at every scale.
TEST(UnknownFrame, GivesTheModesClientAreaAndOuterHeight) {
  for (qreal const scale : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    StartedPlacement started(scale);
    WindowPlacement& placement = started.placement;
    placement.Observe(FrameUnknown({0, 0, qRound(241 * scale), qRound(97 * scale)}));
    EXPECT_EQ(placement.ClientSize(), QSize(ClientWidth, CompactNeeds));
    EXPECT_EQ(placement.OuterHeight(), Compact);
    placement.SetOuterHeight(Expanded, ExpandedNeeds);
    EXPECT_EQ(placement.ClientSize(), QSize(ClientWidth, ExpandedNeeds));
    EXPECT_EQ(placement.OuterHeight(), Expanded);
    EXPECT_THAT(started.system.requests, ::testing::ElementsAre("resize 241x174"))
        << "the place is never asked for where the compositor keeps it";
  }
}

// A platform that starts drawing a frame of its own later (a toolkit's decoration made after the
// first view) gives the frame back its rules, and one that stops drawing it takes them away.
TEST(UnknownFrame, AFrameDrawnLaterOrNoLongerIsFollowed) {
  StartedPlacement started(1);
  WindowPlacement& placement = started.placement;
  placement.Observe(FrameUnknown({0, 0, 241, 97}));
  WindowView drawn = Reported({0, 0, 241, 97}, {0, 33, 0, 0});
  drawn.placeKnown = false;
  placement.Observe(drawn);
  EXPECT_EQ(placement.ClientSize(), QSize(ClientWidth, CompactNeeds));
  EXPECT_EQ(placement.OuterHeight(), 130);
  placement.Observe(FrameUnknown({0, 0, 241, 97}));
  EXPECT_EQ(placement.OuterHeight(), Compact);
  placement.SetOuterHeight(Expanded, ExpandedNeeds);
  EXPECT_EQ(placement.ClientSize(), QSize(ClientWidth, ExpandedNeeds));
}

// The first size, asked for before any view, is the form's own; a frame the toolkit draws is
// then taken where a screen weighs it, and stays unknown where there is none (a compositor that
// announces no output).
struct FrameShownLaterCase {
  const char* name;
  QSize screen;
  int compactOuter;
  int expandedOuter;
  std::vector<std::string> requests;
};

void PrintTo(const FrameShownLaterCase& Case, std::ostream* Stream) { *Stream << Case.name; }

const FrameShownLaterCase FrameShownLaterCases[] = {
    {"on_a_screen", Screen, 130, 208, {"move 279,154", "resize 241x97", "resize 241x175"}},
    {"with_no_screen",
     QSize(),
     Compact,
     Expanded,
     {"move 279,154", "resize 241x97", "resize 241x174"}},
};

class FrameShownLater : public ::testing::TestWithParam<FrameShownLaterCase> {};

TEST_P(FrameShownLater, TheFirstSizeIsTheFormsClientArea) {
  const FrameShownLaterCase& row = GetParam();
  FakeWindowSystem system(1);
  WindowPlacement placement(system, Place, ClientWidth);
  placement.AskForPlace();
  placement.SetOuterHeight(Compact, CompactNeeds);
  EXPECT_EQ(placement.ClientSize(), QSize(ClientWidth, CompactNeeds)) << "before any view";
  WindowView drawn = Reported({0, 0, ClientWidth, CompactNeeds}, {3, 30, 3, 3});
  drawn.placeKnown = false;
  drawn.screen = row.screen;
  placement.Observe(drawn);
  EXPECT_EQ(placement.OuterHeight(), row.compactOuter);
  placement.SetOuterHeight(Expanded, ExpandedNeeds);
  EXPECT_EQ(placement.OuterHeight(), row.expandedOuter);
  EXPECT_EQ(system.requests, row.requests);
}

INSTANTIATE_TEST_SUITE_P(Platforms, FrameShownLater, ::testing::ValuesIn(FrameShownLaterCases),
                         [](const ::testing::TestParamInfo<FrameShownLaterCase>& Info) {
                           return Info.param.name;
                         });

}  // namespace

// The placement's bound is a Qt timer, which runs on a Qt application's thread.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
