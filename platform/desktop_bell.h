#pragma once

namespace platform {

// The desktop's bell, the sound the program makes after a failed operation.
// - Needs: the application object, made before StartDesktopBell.
// - Does: on X (XWayland too) rings the X server's bell; natively on Wayland rings the
//   compositor's system bell (xdg_system_bell_v1) where the compositor offers one and the
//   toolkit's Wayland interface reaches it (Qt 6.5 and later), and else what the toolkit's
//   beep does there: nothing.
// - Fails: never; StartDesktopBell asks the compositor for its list and waits for no answer.
void StartDesktopBell();
void RingDesktopBell();

}  // namespace platform
