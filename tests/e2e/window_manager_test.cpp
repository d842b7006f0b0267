// The window's place and outer height on desktops with a window manager that frames it:
// every start, both modes, and the height written at close.
#include "desktop.h"

namespace {

struct WindowManager {
  const char* name;
  std::vector<std::string> command;  // empty: no window manager
};

const WindowManager WindowManagers[] = {
    {"none", {}},
    {"openbox", {"openbox", "--sm-disable"}},
    {"metacity", {"metacity", "--sm-disable"}},
};

void PrintTo(const WindowManager& Manager, std::ostream* Stream) { *Stream << Manager.name; }

// The placing fault came in about half of the starts under one window manager.
constexpr int Starts = 5;
constexpr OuterGeometry Compact{279, 154, 128, 241}, Expanded{279, 154, 208, 241};

class FramedWindow : public Desktop, public ::testing::WithParamInterface<WindowManager> {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    if (!GetParam().command.empty()) StartWindowManager(GetParam().command);
  }

  // The geometry once a mode change has reached the screen, or the last one seen.
  OuterGeometry OuterOnceSettled(const OuterGeometry& Expected) {
    auto const deadline = std::chrono::steady_clock::now() + 3s;
    OuterGeometry seen = Outer();
    while (seen != Expected && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
      seen = Outer();
    }
    return seen;
  }
};

TEST_P(FramedWindow, EveryStartPlacesTheFrameAndKeepsTheOuterHeights) {
  for (int start = 1; start <= Starts; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    InstalledProgram program;
    ASSERT_FALSE(Start(program).empty()) << ReadFile(program.ErrorsPath());
    EXPECT_EQ(Outer(), Compact) << "as first shown";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Outer(), Compact) << "a moment later";

    Click(More);
    EXPECT_EQ(OuterOnceSettled(Expanded), Expanded);
    Click(Less);
    EXPECT_EQ(OuterOnceSettled(Compact), Compact);
    bool const closeExpanded = start % 2 == 0;
    if (closeExpanded) {
      Click(More);
      EXPECT_EQ(OuterOnceSettled(Expanded), Expanded);
    }

    RequestClose();
    ASSERT_TRUE(EndedWithCodeZero(program));
    std::string const written =
        "Height=" + std::to_string(closeExpanded ? Expanded.height : Compact.height) + "\n";
    EXPECT_NE(ReadFile(program.SettingsPath()).find(written), std::string::npos)
        << ReadFile(program.SettingsPath());
  }
}

TEST_P(FramedWindow, AFullScreenRequestLeavesTheWindowAtItsPlaceAndHeights) {
  if (GetParam().command.empty()) GTEST_SKIP() << "no window manager to ask";
  InstalledProgram program;
  std::string const window = Start(program);
  ASSERT_FALSE(window.empty()) << ReadFile(program.ErrorsPath());
  for (const char* state : {"fullscreen", "maximized_vert,maximized_horz"}) {
    RunCommand("wmctrl -i -r " + window + " -b add," + state);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(OuterOnceSettled(Compact), Compact) << state;
  }
  Click(More);
  EXPECT_EQ(OuterOnceSettled(Expanded), Expanded);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, FramedWindow, ::testing::ValuesIn(WindowManagers),
                         [](const ::testing::TestParamInfo<WindowManager>& Info) {
                           return Info.param.name;
                         });

}  // namespace
