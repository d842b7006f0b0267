#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Chooses the window system the toolkit starts on, where the user has not chosen one with
// QT_QPA_PLATFORM: the X server DISPLAY names, where DISPLAY is set (on a Wayland desktop that
// is XWayland, which alone lets the window keep its place), and, where WAYLAND_DISPLAY is set
// too, the Wayland compositor after it, which Qt goes on to where X cannot start; where DISPLAY
// is not set, the compositor WAYLAND_DISPLAY names, where it answers and Qt has a plugin for its
// "wayland" platform in one of the folders PluginFolders returns, as the plugins' metadata say
// (the files' names differ between Qt releases). PluginFolders is called only then: asking Qt
// for its library paths fixes them before it starts.
// Returns why the window cannot be shown, as WhyNoDisplay does; nothing when the toolkit is to
// try, or when the user has chosen another platform than X11, which the toolkit checks itself.
// It runs before the toolkit starts, and starts nothing of it.
using PluginFolderList = std::function<std::vector<std::filesystem::path>()>;
std::optional<std::string> ChooseWindowSystem(const PluginFolderList& PluginFolders);

// Why no display can show the window, once the toolkit could start on none of those chosen for
// it: a few words that name what was tried, X then Wayland.
std::string WhyNoDisplay(const PluginFolderList& PluginFolders);

// The folders Qt looks for its platform plugins in, in its order: QT_QPA_PLATFORM_PLUGIN_PATH,
// then "platforms" in each of its library paths (QT_PLUGIN_PATH's, then its own).
std::vector<std::filesystem::path> QtPlatformPluginFolders();

}  // namespace platform
