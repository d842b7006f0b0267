#pragma once

namespace platform {

// The system's default beep, the one sound the program makes (after a failed operation).
void Beep();

// What actually makes the sound; the window installs the toolkit's beep at start-up. Every
// beep goes through Beep(), so a sound put in its place hears them all. Returns the sound
// it replaces.
using BeepSound = void (*)();
BeepSound SetBeepSound(BeepSound Sound);

}  // namespace platform
