#pragma once

#include <cstdint>

namespace platform {

// The system's default beep, the one sound the program makes (after a failed operation).
void Beep();

// Every beep goes through Beep(), so this count tells how many the program has made.
std::uint64_t BeepCount();

// What actually makes the sound; the window installs the toolkit's beep at start-up.
using BeepSound = void (*)();
void SetBeepSound(BeepSound Sound);

}  // namespace platform
