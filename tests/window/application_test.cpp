// The start-up that Application takes, as the program takes it: the state it leaves is read at
// once, before any case runs an operation (an operation loads the floating-point mode itself,
// which would hide a start that did not). Run under ru_RU.UTF-8 on the offscreen platform, the
// cases in the order written.
#include "window/application.h"

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <gtest/gtest.h>

#include "decimal_separator_guard.h"
#include "operations/floating_point.h"
#include "operations/number_text.h"
#include "platform/beep.h"
#include "platform/desktop_bell.h"
#include "platform/locale_separator.h"
#include "quiet_offscreen.h"
#include "window/window_style.h"

namespace {

// What the start-up left, read before the first case.
struct StartState {
  std::uint16_t controlWord = 0;
  char separator = '\0';
  sigset_t signalMask{};
  bool fileSizeLimitIgnored = false;
};
StartState start;

StartState ReadStartState() {
  StartState state;
  state.controlWord = operations::ReadControlWord();
  state.separator = operations::DecimalSeparator();
  pthread_sigmask(SIG_BLOCK, nullptr, &state.signalMask);
  struct sigaction fileSizeLimit = {};
  sigaction(SIGXFSZ, nullptr, &fileSizeLimit);
  state.fileSizeLimitIgnored = fileSizeLimit.sa_handler == SIG_IGN;
  return state;
}

// The application's notifier that reads the session's end signals from a signalfd.
QSocketNotifier* SessionEndWatcher() {
  for (auto* notifier : QCoreApplication::instance()->findChildren<QSocketNotifier*>()) {
    std::error_code ignored;
    std::string const target = std::filesystem::read_symlink(
        "/proc/self/fd/" + std::to_string(notifier->socket()), ignored);
    if (target == "anon_inode:[signalfd]" && notifier->type() == QSocketNotifier::Read &&
        notifier->isEnabled()) {
      return notifier;
    }
  }
  return nullptr;
}

// The first operation after the start runs under the program's mode: a result too large for a
// double is an overflow, reported as "Error", not an infinity.
TEST(StartUp, LeavesTheX87UnitInTheProgramsMode) {
  EXPECT_EQ(start.controlWord, operations::WithoutReservedBit(operations::ProgramControlWord))
      << std::hex << "control word 0x" << start.controlWord;
}

TEST(StartUp, ReadsTheLocalesDecimalSeparator) {
  ASSERT_EQ(platform::LocaleDecimalSeparator(), ',') << "the test runs under LC_ALL=ru_RU.UTF-8";
  EXPECT_EQ(start.separator, ',');
}

TEST(StartUp, IgnoresTheFileSizeLimitSignal) { EXPECT_TRUE(start.fileSizeLimitIgnored); }

TEST(StartUp, UsesTheProgramsDesktopNameStyleIconAndBeep) {
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral(CALCULATOR_APPLICATION_ID));
  EXPECT_NE(dynamic_cast<WindowStyle*>(QApplication::style()), nullptr);
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  platform::BeepSound const installed = platform::SetBeepSound(nullptr);
  platform::SetBeepSound(installed);
  platform::BeepSound const desktopBell = &platform::RingDesktopBell;
  EXPECT_EQ(installed, desktopBell);
}

TEST(StartUp, SpeaksTheLocalesLanguageInQtsOwnTexts) {
  EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Undo"));
}

TEST(StartUp, ReadsTheSeparatorAgainWhenTheLocaleChanges) {
  DecimalSeparatorGuard const noLocaleHasIt('#');
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_EQ(operations::DecimalSeparator(), ',');
}

// Last, as it ends the application's loop: the session's end, sent to the process as a
// session sends it, is taken by the watcher and ends the loop with code 0.
TEST(StartUp, TheSessionsEndEndsTheLoop) {
  for (int const signal : {SIGTERM, SIGHUP}) {
    EXPECT_EQ(sigismember(&start.signalMask, signal), 1) << "signal " << signal << " not blocked";
  }
  ASSERT_NE(SessionEndWatcher(), nullptr) << "no signalfd watched for the session's end";
  ASSERT_EQ(kill(getpid(), SIGTERM), 0);
  EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietOffscreenPlatform);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application application(argv[0]);
  start = ReadStartState();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
