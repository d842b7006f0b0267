#pragma once

#include <cstdint>

#include "platform/beep.h"

// Counts the program's beeps while it lives, in place of the sound, which it puts back when it
// goes. One counter at a time: the sound is a plain function.
class BeepCounter {
 public:
  BeepCounter() : replaced_(platform::SetBeepSound(&Count)) { beeps = 0; }
  ~BeepCounter() { platform::SetBeepSound(replaced_); }
  BeepCounter(const BeepCounter&) = delete;
  BeepCounter& operator=(const BeepCounter&) = delete;

  std::uint64_t Beeps() const { return beeps; }

 private:
  static void Count() { ++beeps; }

  static inline std::uint64_t beeps = 0;
  platform::BeepSound replaced_;
};
