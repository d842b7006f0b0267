// The end of the session when no descriptor is left to watch for it.
#include "platform/session_end.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// Leaves the process no free file descriptor.
void ExhaustDescriptors() {
  constexpr rlim_t FewDescriptors = 64;
  rlimit const limit{FewDescriptors, FewDescriptors};
  setrlimit(RLIMIT_NOFILE, &limit);
  while (fcntl(STDERR_FILENO, F_DUPFD, 0) >= 0) {
  }
}

TEST(SessionEnd, WithoutADescriptorTheSignalsStillEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : {SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          platform::BlockSessionEndSignals();
          ExhaustDescriptors();
          platform::EndLoopOnSessionEnd(nullptr);
          kill(getpid(), signal);
          _exit(0);
        },
        ::testing::KilledBySignal(signal), "")
        << strsignal(signal);
  }
}

}  // namespace
