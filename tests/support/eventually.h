#pragma once

// Waiting for a state a test needs, such as a window mapped or a file written, where nothing
// announces it: the test asks again every few milliseconds. The limit only bounds a failure,
// however busy the machine; it never decides a pass.
#include <chrono>
#include <thread>

// The most a test waits for a state it needs, in seconds.
constexpr int WaitSeconds = 30;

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
