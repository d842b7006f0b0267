#pragma once

#include <optional>
#include <string>

namespace platform {

// Where DISPLAY is set the window goes to the X server (XWayland on a Wayland desktop),
// which alone gives it its place, its opacity and the beep; a platform the user has chosen
// with QT_QPA_PLATFORM is kept.
void PreferX11WhenDisplaySet();

// Why the window cannot be shown, in a few words that name the display; nothing when it can
// (or when the user has chosen another platform than X11, which the toolkit checks itself).
// Without DISPLAY there is no X server to show it on, even on a Wayland desktop.
std::optional<std::string> DisplayProblem();

}  // namespace platform
