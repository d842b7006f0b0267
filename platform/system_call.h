#pragma once

#include <cerrno>
#include <system_error>

namespace platform {

// A call to the system that failed, thrown as std::system_error with the error the call
// reported and What, the call's name.
[[noreturn]] inline void ThrowSystemError(int Error, const char* What) {
  throw std::system_error(Error, std::generic_category(), What);
}

// The same for a call that reports its error in errno.
[[noreturn]] inline void ThrowSystemError(const char* What) { ThrowSystemError(errno, What); }

// Makes a call again while a signal interrupts it before it has done anything: the calls
// made so have no effect that a second one would repeat. Make returns what the call does, a
// negative number with errno on failure.
template <typename Call>
auto Retried(Call&& Make) {
  for (;;) {
    auto const result = Make();
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace platform
