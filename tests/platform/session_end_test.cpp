// The end of the session when no descriptor is left to watch for it, and when the system
// refuses to change the signal mask.
#include "platform/session_end.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// What pthread_sigmask answers instead of changing the mask, or 0 to leave it to the C library.
int refusal = 0;

}  // namespace

// The program's calls to pthread_sigmask come here (the test is linked with
// --wrap=pthread_sigmask), and go on to the C library's unless a row has it refuse.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming): the linker's names
extern "C" int __real_pthread_sigmask(int How, const sigset_t* Signals, sigset_t* Old);
extern "C" int __wrap_pthread_sigmask(int How, const sigset_t* Signals, sigset_t* Old) {
  if (refusal != 0) return refusal;
  return __real_pthread_sigmask(How, Signals, Old);
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

namespace {

// Has pthread_sigmask refuse with Error while it lives.
class SignalMaskRefused {
 public:
  explicit SignalMaskRefused(int Error) { refusal = Error; }
  ~SignalMaskRefused() { refusal = 0; }
  SignalMaskRefused(const SignalMaskRefused&) = delete;
  SignalMaskRefused& operator=(const SignalMaskRefused&) = delete;
};

// Leaves the process no free file descriptor.
void ExhaustDescriptors() {
  constexpr rlim_t FewDescriptors = 64;
  rlimit const limit{FewDescriptors, FewDescriptors};
  setrlimit(RLIMIT_NOFILE, &limit);
  while (fcntl(STDERR_FILENO, F_DUPFD, 0) >= 0) {
  }
}

// What the process ends with where a check inside it fails, so that the death test reports
// it instead of the signal's default action passing for the one expected.
enum Failure : int {
  EndedByTheLoop = 0,
  NotBlocked = 2,
  NotPending = 3,
  StillBlocked = 4,
  NotEndedBySignal = 5,
};

// Whether the calling thread has Signal blocked.
bool Blocked(int Signal) {
  sigset_t mask;
  sigemptyset(&mask);
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, Signal) == 1;
}

bool Pending(int Signal) {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  return sigismember(&pending, Signal) == 1;
}

constexpr int SessionEndSignals[] = {SIGTERM, SIGHUP};

// Sends Signal to a process whose loop watches for the session's end, and ends with the
// loop's exit code.
[[noreturn]] void EndTheLoopBy(int Signal) {
  platform::BlockSessionEndSignals();
  if (!Blocked(SIGTERM) || !Blocked(SIGHUP)) _exit(NotBlocked);
  int argc = 1;
  char name[] = "session_end_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication const application(argc, argv);
  platform::EndLoopOnSessionEnd(nullptr);
  kill(getpid(), Signal);
  if (!Pending(Signal)) _exit(NotPending);
  _exit(QCoreApplication::exec());
}

// The signal, blocked from before the application exists, waits for the loop, which ends
// with exit code 0 when it reads it.
TEST(SessionEnd, TheSignalWaitsBlockedForTheLoopWhichEndsWithExitCodeZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : SessionEndSignals) {
    EXPECT_EXIT(EndTheLoopBy(signal), ::testing::ExitedWithCode(EndedByTheLoop), "")
        << strsignal(signal);
  }
}

// Where no descriptor is left to watch them, the signals are unblocked again and end the
// process as by default: blocked until then, unblocked after.
TEST(SessionEnd, WithoutADescriptorTheSignalsStillEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : SessionEndSignals) {
    EXPECT_EXIT(
        {
          platform::BlockSessionEndSignals();
          if (!Blocked(SIGTERM) || !Blocked(SIGHUP)) _exit(NotBlocked);
          ExhaustDescriptors();
          platform::EndLoopOnSessionEnd(nullptr);
          if (Blocked(SIGTERM) || Blocked(SIGHUP)) _exit(StillBlocked);
          kill(getpid(), signal);
          _exit(NotEndedBySignal);
        },
        ::testing::KilledBySignal(signal), "")
        << strsignal(signal);
  }
}

// Whether Call throws the system's Error.
template <typename Call>
::testing::AssertionResult ThrowsSystemError(int Error, Call&& Make) {
  try {
    Make();
  } catch (const std::system_error& error) {
    if (error.code().value() == Error) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "threw " << error.what();
  }
  return ::testing::AssertionFailure() << "threw nothing";
}

// A signal mask the system will not change is reported, not passed over: the signals could
// otherwise end the process behind the loop's back, or be left blocked for good.
TEST(SessionEnd, ASignalMaskTheSystemRefusesIsThrown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  {
    SignalMaskRefused const refused(EINVAL);
    EXPECT_TRUE(ThrowsSystemError(EINVAL, [] { platform::BlockSessionEndSignals(); }))
        << "blocking the signals";
  }
  constexpr int Thrown = 0;
  constexpr int NotThrown = 1;
  EXPECT_EXIT(
      {
        platform::BlockSessionEndSignals();
        ExhaustDescriptors();
        SignalMaskRefused const refused(EINVAL);
        bool const thrown =
            ThrowsSystemError(EINVAL, [] { platform::EndLoopOnSessionEnd(nullptr); });
        _exit(thrown ? Thrown : NotThrown);
      },
      ::testing::ExitedWithCode(Thrown), "")
      << "unblocking the signals where no descriptor is left to watch them";
}

}  // namespace
