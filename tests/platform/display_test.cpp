// The choice of window system from the environment the program starts in, where no X server
// answers: X for Qt to try where DISPLAY is set, then the Wayland compositor; without DISPLAY,
// the compositor where it answers and Qt has a plugin to reach it, whatever that plugin's file
// is named; and otherwise, or once Qt could start on none, the one line naming what was tried.
// (Reachable X servers, and Qt's own tries, are the end-to-end tests' part.)
#include "platform/display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <QLibraryInfo>
#include <gtest/gtest.h>

#include "temporary_folder.h"

namespace {

const char* const Variables[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                                 "QT_QPA_PLATFORM"};

std::optional<std::string> Variable(const char* Name) {
  const char* value = std::getenv(Name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void SetVariable(const char* Name, const std::optional<std::string>& Value) {
  if (Value) {
    setenv(Name, Value->c_str(), 1);
  } else {
    unsetenv(Name);
  }
}

// Qt's own platform plugin, under the first of Names that its plugin folder holds.
std::filesystem::path QtPlugin(std::initializer_list<const char*> Names) {
  std::filesystem::path const folder =
      std::filesystem::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) /
      "platforms";
  for (const char* name : Names) {
    if (std::filesystem::exists(folder / name)) return folder / name;
  }
  return {};
}

// A compositor's socket that takes connections, and plugin folders: Qt's Wayland plugin under
// the name Qt 6.10 and later give it; another of Qt's plugins under the name earlier releases
// gave the Wayland plugin; and none.
class WindowSystems : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : Variables) saved_.emplace_back(name, Variable(name));
    listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listening_, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string const path = runtime_ / "wayland-7";
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ASSERT_EQ(bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Nothing accepts: each row that reaches the compositor leaves its connection waiting, and
    // a full queue would hold the next connect.
    ASSERT_EQ(listen(listening_, SOMAXCONN), 0);
    std::filesystem::path const wayland = QtPlugin({"libqwayland-generic.so", "libqwayland.so"});
    std::filesystem::path const offscreen = QtPlugin({"libqoffscreen.so"});
    ASSERT_FALSE(wayland.empty() || offscreen.empty());
    std::filesystem::create_symlink(wayland, waylandAsInQt610_ / "libqwayland.so");
    std::filesystem::create_symlink(offscreen, otherUnderWaylandName_ / "libqwayland-generic.so");
  }
  void TearDown() override {
    close(listening_);
    for (const auto& [name, value] : saved_) SetVariable(name, value);
  }

  TemporaryFolder runtime_;
  TemporaryFolder waylandAsInQt610_;
  TemporaryFolder otherUnderWaylandName_;
  TemporaryFolder noPlugins_;

 private:
  int listening_ = -1;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(WindowSystems, XThenWaylandAndOneLineNamingBothWhereNeitherCanStart) {
  using Folders = std::vector<std::filesystem::path>;
  struct Case {
    const char* name;
    std::optional<std::string> display, wayland, runtime, chosen;
    Folders plugins;
    std::optional<std::string> platform;  // what QT_QPA_PLATFORM is afterwards
    std::optional<std::string> problem;   // inside "no display to show the window on (...)"
    // Inside the same words, once Qt has started on none of the platforms chosen for it.
    std::optional<std::string> qtStartsNone;
  };
  std::string const runtime = runtime_.Path().string();
  Folders const withWayland = {waylandAsInQt610_.Path()};
  std::string const noPlugin = "DISPLAY is not set; Qt's Wayland plugin is not installed";
  const Case cases[] = {
      {"nothing set",
       {},
       {},
       runtime,
       {},
       withWayland,
       {},
       "DISPLAY is not set; WAYLAND_DISPLAY is not set",
       "DISPLAY is not set; WAYLAND_DISPLAY is not set"},
      {"a compositor alone",
       {},
       "wayland-7",
       runtime,
       {},
       withWayland,
       "wayland",
       {},
       "DISPLAY is not set; Qt cannot start on WAYLAND_DISPLAY=wayland-7"},
      {"a compositor by path", {}, runtime + "/wayland-7", {}, {}, withWayland, "wayland", {}, {}},
      {"an X server alone",
       ":4999",
       {},
       runtime,
       {},
       withWayland,
       "xcb",
       {},
       "cannot connect to DISPLAY=:4999; WAYLAND_DISPLAY is not set"},
      {"an X server, then a compositor",
       ":4999",
       "wayland-7",
       runtime,
       {},
       withWayland,
       "xcb;wayland",
       {},
       "cannot connect to DISPLAY=:4999; Qt cannot start on WAYLAND_DISPLAY=wayland-7"},
      {"an X server, then a compositor Qt has no plugin for",
       ":4999",
       "wayland-7",
       runtime,
       {},
       {noPlugins_.Path()},
       "xcb;wayland",
       {},
       "cannot connect to DISPLAY=:4999; Qt's Wayland plugin is not installed"},
      {"the plugin in a later folder",
       {},
       "wayland-7",
       runtime,
       {},
       {noPlugins_.Path(), waylandAsInQt610_.Path()},
       "wayland",
       {},
       {}},
      {"no plugin for Qt",
       {},
       "wayland-7",
       runtime,
       {},
       {noPlugins_.Path()},
       {},
       noPlugin,
       noPlugin},
      {"no plugin folder",
       {},
       "wayland-7",
       runtime,
       {},
       {runtime_.Path() / "none"},
       {},
       noPlugin,
       {}},
      {"another plugin under the Wayland plugin's name",
       {},
       "wayland-7",
       runtime,
       {},
       {otherUnderWaylandName_.Path()},
       {},
       noPlugin,
       {}},
      {"a compositor that does not answer",
       {},
       "wayland-8",
       runtime,
       {},
       withWayland,
       {},
       "DISPLAY is not set; cannot connect to WAYLAND_DISPLAY=wayland-8",
       {}},
      {"no runtime folder to find it in",
       {},
       "wayland-7",
       {},
       {},
       withWayland,
       {},
       "DISPLAY is not set; cannot connect to WAYLAND_DISPLAY=wayland-7",
       {}},
      {"X chosen by the user",
       {},
       "wayland-7",
       runtime,
       "xcb",
       withWayland,
       "xcb",
       "DISPLAY is not set",
       {}},
      {"another platform chosen", {}, {}, {}, "offscreen", withWayland, "offscreen", {}, {}},
      {"Wayland chosen", ":4999", {}, {}, "wayland", {noPlugins_.Path()}, "wayland", {}, {}},
  };
  auto const inWords = [](const std::optional<std::string>& Why) {
    return Why ? std::optional("no display to show the window on (" + *Why + ")") : std::nullopt;
  };
  for (const Case& each : cases) {
    SetVariable("DISPLAY", each.display);
    SetVariable("WAYLAND_DISPLAY", each.wayland);
    SetVariable("XDG_RUNTIME_DIR", each.runtime);
    SetVariable("QT_QPA_PLATFORM", each.chosen);
    auto const plugins = [&each] { return each.plugins; };
    EXPECT_EQ(platform::ChooseWindowSystem(plugins), inWords(each.problem)) << each.name;
    EXPECT_EQ(Variable("QT_QPA_PLATFORM"), each.platform) << each.name;
    if (each.qtStartsNone) {
      EXPECT_EQ(platform::WhyNoDisplay(plugins), inWords(each.qtStartsNone)) << each.name;
    }
  }
}

}  // namespace
