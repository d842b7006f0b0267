#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Chooses the window system the toolkit starts on, where the user has not chosen one with
// QT_QPA_PLATFORM: the X server DISPLAY names, where it answers (on a Wayland desktop that is
// XWayland, which alone lets the window keep its place); else the Wayland compositor
// WAYLAND_DISPLAY names, where it answers and Qt's Wayland plugin is among PlatformPlugins.
// Returns why the window cannot be shown, in a few words that name what was tried; nothing
// when it can, or when the user has chosen another platform than X11, which the toolkit
// checks itself.
std::optional<std::string> ChooseWindowSystem(const std::filesystem::path& PlatformPlugins);

}  // namespace platform
