// The window system off X, on Qt's offscreen platform: the window's place and frame are known,
// as on every platform but Wayland; a window the desktop makes full screen or maximised is told
// as held in that state, and let go of its size it fills the state's area on its screen, frame
// included, not the size it asked for.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "eventually.h"
#include "platform/qt_window_system.h"

namespace {

constexpr QSize Asked(241, 107);

// The window's size with the frame the platform draws around it (the offscreen platform draws
// one of its own), which is what a state fits to its area.
QSize Outer(const platform::WindowView& View) {
  return View.client.marginsAdded(View.reportedFrame.value_or(QMargins())).size();
}

struct StateCase {
  const char* name;
  Qt::WindowState state;
  QRect (QScreen::*area)() const;  // what the state covers
};

void PrintTo(const StateCase& Case, std::ostream* Stream) { *Stream << Case.name; }

const StateCase StateCases[] = {
    {"full_screen", Qt::WindowFullScreen, &QScreen::geometry},
    {"maximised", Qt::WindowMaximized, &QScreen::availableGeometry},
};

class HeldState : public ::testing::TestWithParam<StateCase> {};

TEST_P(HeldState, IsToldAndGivesTheWindowTheStatesSize) {
  QWidget window;
  std::optional<platform::WindowView> last;
  std::unique_ptr<platform::QtWindowSystem> const system = platform::QtWindowSystem::Make(window);
  system->SendViewsTo([&last](std::string_view, const platform::WindowView& View) { last = View; });
  system->ResizeClient(Asked);
  window.show();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return last && last->client.size() == Asked; }, WaitSeconds * 1000))
      << "the window shown at the size it asked for";
  EXPECT_FALSE(last->enlarged);
  // Off X and off Wayland the platform knows the window's place, and tells of every frame.
  EXPECT_TRUE(last->placeKnown);
  EXPECT_TRUE(last->frameKnown);

  window.setWindowState(GetParam().state);
  system->TakeAnySize();
  QSize const given = (window.screen()->*GetParam().area)().size();
  ASSERT_NE(given, Asked);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Outer(*last) == given; }, WaitSeconds * 1000))
      << "the state's size " << given.width() << "x" << given.height()
      << ", frame included; last seen " << Outer(*last).width() << "x" << Outer(*last).height();
  EXPECT_TRUE(last->enlarged);
}

INSTANTIATE_TEST_SUITE_P(States, HeldState, ::testing::ValuesIn(StateCases),
                         [](const ::testing::TestParamInfo<StateCase>& Info) {
                           return Info.param.name;
                         });

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
