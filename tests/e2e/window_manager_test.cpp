// The window's place and outer height on desktops with and without a window manager, at
// screen scales of 1, 1.5 and 2: every start, both modes, and the height written at close.
#include <cmath>
#include <sstream>

#include "desktop.h"

namespace {

// How the screen is scaled: not at all, by the X resource Xft.dpi (as desktops set it), or by
// Qt's own variable.
enum class Scaling { None, XftDpi144, QtScaleFactor2 };

struct DesktopCase {
  const char* name;
  std::vector<std::string> windowManager;  // empty: none
  bool announcesItself;                    // sets _NET_SUPPORTING_WM_CHECK (EWMH)
  Scaling scaling;
  // The outer heights in 96-dpi pixels: 128 and 208, unless the frame leaves the client area
  // less than 97 and 174 pixels.
  int compactHeight, expandedHeight;
};

const std::vector<std::string> Openbox = {"openbox", "--sm-disable"};
const std::vector<std::string> Metacity = {"metacity", "--sm-disable"};
// i3 is given a configuration of its own: its default one starts a first-run wizard.
const std::vector<std::string> I3 = {"i3", "-c", E2E_FOLDER "/i3.config"};

// Frames: openbox 1,1,20,1; metacity 0,0,37,0 (so its heights grow); twm 2 around and a
// 27-pixel title; i3 2 around and a 16-pixel title.
const DesktopCase Desktops[] = {
    {"none", {}, false, Scaling::None, 128, 208},
    {"openbox", Openbox, true, Scaling::None, 128, 208},
    {"metacity", Metacity, true, Scaling::None, 134, 211},
    {"twm", {"twm"}, false, Scaling::None, 128, 208},
    {"i3", I3, true, Scaling::None, 128, 208},
    {"openbox_xft_dpi_144", Openbox, true, Scaling::XftDpi144, 128, 208},
    {"metacity_xft_dpi_144", Metacity, true, Scaling::XftDpi144, 128, 208},
    {"openbox_qt_scale_factor_2", Openbox, true, Scaling::QtScaleFactor2, 128, 208},
    {"metacity_qt_scale_factor_2", Metacity, true, Scaling::QtScaleFactor2, 128, 208},
};

void PrintTo(const DesktopCase& Case, std::ostream* Stream) { *Stream << Case.name; }

double ScaleOf(Scaling How) {
  switch (How) {
    case Scaling::XftDpi144:
      return 1.5;
    case Scaling::QtScaleFactor2:
      return 2;
    case Scaling::None:
      break;
  }
  return 1;
}

constexpr int Starts = 3;

class FramedWindow : public Desktop, public ::testing::WithParamInterface<DesktopCase> {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    const DesktopCase& desktop = GetParam();
    if (!desktop.windowManager.empty()) {
      StartWindowManager(desktop.windowManager, desktop.announcesItself);
    }
    if (desktop.scaling == Scaling::XftDpi144) SetResources("Xft.dpi:\t144\n");
    if (desktop.scaling == Scaling::QtScaleFactor2) SetProgramVariable("QT_SCALE_FACTOR", "2");
    SetScale(ScaleOf(desktop.scaling));
  }

  // The outer geometry expected in a mode, in 96-dpi pixels.
  static OuterGeometry Expected(int OuterHeight) {
    const DesignedForm& design = TheDesignedForm();
    return {design.outerPlace.x(), design.outerPlace.y(), OuterHeight, design.clientSize.width()};
  }

  // Whether the window is where Expected puts it, to a screen pixel: 96-dpi pixels meet screen
  // pixels only to that on a scaled screen.
  ::testing::AssertionResult At(const OuterGeometry& Seen, const OuterGeometry& Expected) const {
    double const scale = ScaleOf(GetParam().scaling);
    auto const near = [scale](int SeenLength, int ExpectedLength) {
      return std::abs(SeenLength - ExpectedLength * scale) <= 1;
    };
    if (near(Seen.x, Expected.x) && near(Seen.y, Expected.y) &&
        near(Seen.height, Expected.height) && near(Seen.clientWidth, Expected.clientWidth)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "seen in screen pixels: " << Seen << "; expected " << Expected << " times " << scale;
  }

  // Whether the window reaches Expected (a window manager that frames it without saying how
  // first maps it elsewhere, and a mode change takes a moment); the deadline only bounds a
  // failure.
  ::testing::AssertionResult Settles(const OuterGeometry& Expected) {
    std::ostringstream expected;
    expected << "the window at " << Expected << " times " << ScaleOf(GetParam().scaling);
    AwaitState(
        expected.str(), [this] { return Outer(); },
        [&](const OuterGeometry& Seen) { return At(Seen, Expected); });
    return ::testing::AssertionSuccess();
  }
};

TEST_P(FramedWindow, EveryStartPlacesTheFrameAndKeepsTheOuterHeights) {
  OuterGeometry const compact = Expected(GetParam().compactHeight);
  OuterGeometry const expanded = Expected(GetParam().expandedHeight);
  for (int start = 1; start <= Starts; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    InstalledProgram program;
    ASSERT_FALSE(Start(program).empty()) << ReadFile(program.ErrorsPath());
    EXPECT_TRUE(Settles(compact)) << "as first shown";
    // A copy from the result field is answered only once the program has handled every event
    // before it, the frame's among them: a correction of its own would have been asked by then.
    EXPECT_EQ(FieldText(Edit3), "0");
    EXPECT_TRUE(At(Outer(), compact)) << "once the program has handled what came before";

    // "More >>" is hit at its centre: the client area reaches below it.
    Click(More);
    EXPECT_TRUE(Settles(expanded));
    Click(Less);
    EXPECT_TRUE(Settles(compact));
    bool const closeExpanded = start % 2 == 0;
    if (closeExpanded) {
      Click(More);
      EXPECT_TRUE(Settles(expanded));
    }

    RequestClose();
    ASSERT_TRUE(EndedWithCodeZero(program));
    std::string const written =
        "Height=" + std::to_string(closeExpanded ? expanded.height : compact.height) + "\n";
    EXPECT_NE(ReadFile(program.SettingsPath()).find(written), std::string::npos)
        << ReadFile(program.SettingsPath());
  }
}

TEST_P(FramedWindow, AFullScreenRequestLeavesTheWindowAtItsPlaceAndHeights) {
  if (!GetParam().announcesItself) GTEST_SKIP() << "no window manager to ask";
  InstalledProgram program;
  std::string const window = Start(program);
  ASSERT_FALSE(window.empty()) << ReadFile(program.ErrorsPath());
  OuterGeometry const compact = Expected(GetParam().compactHeight);
  ASSERT_TRUE(Settles(compact));
  for (const char* state : {"fullscreen", "maximized_vert,maximized_horz"}) {
    RunCommand("wmctrl -i -r " + window + " -b add," + state);
    // The window manager enlarges the window before it answers; the program's request to undo
    // that may reach it later, on a busy machine tens of milliseconds later. A click before the
    // window is back would be aimed at where it was and land where it no longer is.
    ASSERT_TRUE(WindowManagerCaughtUp()) << state;
    EXPECT_TRUE(Settles(compact)) << state;
    // A copy is answered only once the program has handled every event before it: a further
    // correction of its own would have been asked by then.
    EXPECT_EQ(FieldText(Edit3), "0") << state;
    EXPECT_TRUE(At(Outer(), compact)) << state;
  }
  Click(More);
  EXPECT_TRUE(Settles(Expected(GetParam().expandedHeight)));
}

INSTANTIATE_TEST_SUITE_P(Desktops, FramedWindow, ::testing::ValuesIn(Desktops),
                         [](const ::testing::TestParamInfo<DesktopCase>& Info) {
                           return Info.param.name;
                         });

// A window manager that keeps maximising the window: asked to take the state away, it does, and
// imposes it again a moment later.
class KeptMaximised : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    StartWindowManager({MAXIMISING_WINDOW_MANAGER}, true);
  }

  // The times the window manager took the state away, asked to, and imposed it again.
  std::uint32_t Refusals() { return RootCount("_TEST_UNMAXIMISED"); }
  std::uint32_t ImposedAgain() { return RootCount("_TEST_REMAXIMISED"); }
};

// The program refuses the state once, then keeps it and asks nothing more: the desktop holds
// the window's size, so the modes change the form alone, and the height written is the window's
// own.
TEST_F(KeptMaximised, TheStateIsRefusedOnceThenKeptAndTheModesLeaveTheSizeTheDesktopHolds) {
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty()) << ReadFile(program.ErrorsPath());
  AwaitState(
      "the window manager to impose the state again, once refused",
      [this] { return ImposedAgain(); }, [](std::uint32_t Times) { return Times >= 1; });
  // A copy is answered only once the program has handled every event before it, the state
  // imposed again among them: a refusal of that would have been sent by then.
  EXPECT_EQ(FieldText(Edit3), "0");
  ASSERT_TRUE(WindowManagerCaughtUp());
  EXPECT_EQ(Refusals(), 1U);

  OuterGeometry const held = Outer();
  Click(More);
  // Answered once the program has handled the click: a resize would have been asked by then.
  EXPECT_EQ(FieldText(Edit3), "0");
  ASSERT_TRUE(WindowManagerCaughtUp());
  EXPECT_EQ(Outer(), held);
  RequestClose();
  ASSERT_TRUE(EndedWithCodeZero(program));
  EXPECT_NE(ReadFile(program.SettingsPath()).find("Height=" + std::to_string(held.height) + "\n"),
            std::string::npos)
      << ReadFile(program.SettingsPath()) << "; the window: " << held;
  ASSERT_TRUE(WindowManagerCaughtUp());
  EXPECT_EQ(Refusals(), 1U);
}

// A window manager that keeps every window at the size it was mapped with: each resize after
// the map, larger or smaller, is answered with the size the window has.
class KeptAtTheSizeOfItsMap : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    StartWindowManager({KEPT_SIZE_WINDOW_MANAGER}, false);
  }

  // The outer height of a bare Qt window of the form's compact client area under the same
  // window manager, frame included.
  int BareWindowsOuterHeight() {
    const DesignedForm& design = TheDesignedForm();
    int const compactClient = design.Control(QStringLiteral("More")).geometry.bottom() + 1;
    ChildProcess const bare({FIXED_SIZE_WINDOW, std::to_string(design.clientSize.width()),
                             std::to_string(compactClient)},
                            {});
    return OuterOfWindowNamed(BareWindowName).height;
  }

  static constexpr const char* BareWindowName = "e2e_fixed_size_window";
};

// The window maps with the client area its form needs, and the frame's share of its mode's
// height would come by growing: kept at the size of its map, it is as high as a bare window of
// that size, and the height written is the one on the screen.
TEST_F(KeptAtTheSizeOfItsMap, TheWindowIsNoTallerThanABareWindowOfTheFormsSize) {
  InstalledProgram program;
  ASSERT_FALSE(Start(program).empty()) << ReadFile(program.ErrorsPath());
  // A copy is answered only once the program has handled every event before it: the answer to
  // its growth among them.
  EXPECT_EQ(FieldText(Edit3), "0");
  OuterGeometry const shown = Outer();
  RequestClose();
  ASSERT_TRUE(EndedWithCodeZero(program));
  EXPECT_NE(ReadFile(program.SettingsPath()).find("Height=" + std::to_string(shown.height) + "\n"),
            std::string::npos)
      << ReadFile(program.SettingsPath()) << "; the window: " << shown;
  EXPECT_LE(shown.height, BareWindowsOuterHeight()) << "the window: " << shown;
}

}  // namespace
