// The window's states as a desktop imposes them: full screen and maximised are refused the first
// time each comes, and kept when the desktop imposes them again; what the user asks through the
// window's own controls holds in any state.
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace {

// The states a desktop imposes in turn, each with the state the window is left in.
struct StatesCase {
  const char* name;
  std::vector<std::pair<Qt::WindowStates, Qt::WindowStates>> imposedThenLeft;
};

void PrintTo(const StatesCase& Case, std::ostream* Stream) { *Stream << Case.name; }

constexpr Qt::WindowStates Normal = Qt::WindowNoState;
constexpr Qt::WindowStates FullScreen = Qt::WindowFullScreen;
constexpr Qt::WindowStates Maximised = Qt::WindowMaximized;
constexpr Qt::WindowStates Minimised = Qt::WindowMinimized;

const StatesCase StatesCases[] = {
    {"full_screen_again_is_kept", {{FullScreen, Normal}, {FullScreen, FullScreen}}},
    {"maximised_again_is_kept", {{Maximised, Normal}, {Maximised, Maximised}}},
    // A desktop that takes the refusal and imposes the state later is not refused again.
    {"full_screen_later_is_kept",
     {{FullScreen, Normal}, {Normal, Normal}, {FullScreen, FullScreen}}},
    // Each state is refused once of its own; both at once, refused, come back kept.
    {"each_state_refused_once",
     {{FullScreen, Normal}, {Maximised, Normal}, {FullScreen, FullScreen}}},
    {"both_at_once",
     {{FullScreen | Maximised, Normal}, {FullScreen | Maximised, FullScreen | Maximised}}},
    // Only the state not refused before is refused.
    {"a_new_state_beside_a_kept_one",
     {{Maximised, Normal}, {Maximised, Maximised}, {Maximised | FullScreen, Maximised}}},
    {"minimised_is_never_refused",
     {{Minimised, Minimised}, {Normal, Normal}, {Minimised, Minimised}}},
};

class ImposedStates : public WindowTest, public ::testing::WithParamInterface<StatesCase> {};

TEST_P(ImposedStates, AreRefusedOnceEachThenKept) {
  int step = 0;
  for (const auto& [imposed, left] : GetParam().imposedThenLeft) {
    SCOPED_TRACE("step " + std::to_string(++step));
    form->setWindowState(imposed);
    EXPECT_EQ(form->windowState(), left);
  }
}

INSTANTIATE_TEST_SUITE_P(States, ImposedStates, ::testing::ValuesIn(StatesCases),
                         [](const ::testing::TestParamInfo<StatesCase>& Info) {
                           return Info.param.name;
                         });

using KeptState = WindowTest;

// In a state the desktop keeps imposing, "More >>" and "Less <<" change the form alone: the
// window keeps the size the desktop gave it (the offscreen platform gives none of its own), and
// its outer height is the one it has. Back in the normal state, it takes its mode's height.
TEST_F(KeptState, TheModesChangeTheFormAloneAndTheHeightIsTheWindows) {
  QSize const compact = form->size();
  for (Qt::WindowStates const state : {FullScreen, Maximised}) {
    SCOPED_TRACE(state == FullScreen ? "full screen" : "maximised");
    form->setWindowState(state);
    form->setWindowState(state);
    ASSERT_EQ(form->windowState(), state);
    QCoreApplication::processEvents();
    QSize const given = form->size();
    for (QToolButton* const button : {form->More, form->Less}) {
      QTest::mouseClick(button, Qt::LeftButton);
      QCoreApplication::processEvents();
      EXPECT_EQ(form->size(), given);
      EXPECT_EQ(form->Height(), form->frameGeometry().height());
    }
    EXPECT_EQ(form->FormArea()->size(), QSize(compact.width(), form->NeededClientHeight()));
    form->setWindowState(Normal);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->size() == compact; })) << form->height();
    EXPECT_EQ(form->Height(), CompactHeight);
  }
}

}  // namespace
