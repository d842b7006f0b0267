#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Chooses the Qt platform (X or Wayland) the toolkit starts on; runs before it starts, and
// starts nothing of it. The choice goes to QT_QPA_PLATFORM.
// - the user chose X ("xcb"): kept, where the X server DISPLAY names answers;
// - the user chose another platform: kept; the toolkit checks it itself;
// - DISPLAY set: X (on a Wayland desktop that is XWayland, which alone lets the window keep its
//   place), and after it the Wayland compositor where WAYLAND_DISPLAY is set too;
// - else: the compositor WAYLAND_DISPLAY names, where it answers and a plugin in one of
//   PluginFolders() serves Qt's "wayland" platform, by the plugins' metadata (their file names
//   differ between Qt releases). Only here is PluginFolders called: asking Qt for its library
//   paths fixes them before it starts.
// - returns why the window cannot be shown (as WhyNoDisplay), or nothing where the toolkit is
//   to try.
using PluginFolderList = std::function<std::vector<std::filesystem::path>()>;
std::optional<std::string> ChooseQtPlatform(const PluginFolderList& PluginFolders);

// Why no display can show the window, once the toolkit could start on none of those chosen for
// it: a few words that name what was tried, X then Wayland.
std::string WhyNoDisplay(const PluginFolderList& PluginFolders);

// The folders Qt looks for its platform plugins in, in its order: QT_QPA_PLATFORM_PLUGIN_PATH,
// then "platforms" in each of its library paths (QT_PLUGIN_PATH's, then its own).
std::vector<std::filesystem::path> QtPlatformPluginFolders();

}  // namespace platform
