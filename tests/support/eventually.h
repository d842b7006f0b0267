#pragma once

// Waiting for a state a test needs, such as a window mapped or a file written, where nothing
// announces it: the test asks again every few milliseconds. The bound only ends a failure; it
// never decides a pass.
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

// The most a test waits for a state it needs, in seconds. Under stress-ng on every core
// (scripts/stress.sh), in the default build and in the sanitizer build alike, the longest wait
// the end-to-end rows make is about one second: a window manager that queued a request during
// its start, asked again after a second; a compositor's log read in full at each look. A state
// not reached in five is not coming.
constexpr int WaitSeconds = 5;

// Whether Holds() comes true within Limit.
template <class Condition>
bool Eventually(Condition&& Holds,
                std::chrono::milliseconds Limit = std::chrono::seconds(WaitSeconds)) {
  constexpr std::chrono::milliseconds AskAgainAfter{10};
  auto const deadline = std::chrono::steady_clock::now() + Limit;
  while (!Holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(AskAgainAfter);
  }
  return true;
}

// A state a test waited for and did not see within WaitSeconds. Thrown, it ends the row
// whatever the caller does with the wait's result, and the row fails with its message.
class StateNotReached : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Waits for the state Read() gives to satisfy Holds, and returns that state.
// - Fails: StateNotReached after WaitSeconds, naming What it waited for and the last state
//   seen, printed as GoogleTest prints it (operator<< or PrintTo).
template <class Reader, class Condition>
auto AwaitState(std::string_view What, Reader&& Read, Condition&& Holds) {
  auto seen = Read();
  if (Eventually([&] {
        seen = Read();
        return static_cast<bool>(Holds(seen));
      })) {
    return seen;
  }
  throw StateNotReached("waited " + std::to_string(WaitSeconds) + " s for " + std::string(What) +
                        "; last seen: " + ::testing::PrintToString(seen));
}
