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
#include <ostream>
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

// The plugin folders a row hands over.
enum class Plugins {
  Wayland,                // Qt's Wayland plugin under the name Qt 6.10 and later give it
  None,                   // a folder of none
  NoneThenWayland,        // the plugin in a later folder
  NoFolder,               // a folder that does not exist
  OtherUnderWaylandName,  // another of Qt's plugins under the name earlier releases gave it
};

// Where WAYLAND_DISPLAY names the compositor.
enum class Socket { ByName, ByPath };

// One environment the program may start in. A null text is a variable not set, or no result.
struct Row {
  const char* name;
  const char* display;
  const char* wayland;
  Socket socket;
  bool runtime;  // XDG_RUNTIME_DIR names the folder of the compositor's socket
  const char* chosen;
  Plugins plugins;
  const char* platform;      // what QT_QPA_PLATFORM is afterwards
  const char* problem;       // inside "no display to show the window on (...)"
  const char* qtStartsNone;  // inside the same words, once Qt has started on none of them
};

constexpr const char* NoPlugin = "DISPLAY is not set; Qt's Wayland plugin is not installed";

constexpr Row Rows[] = {
    {"NothingSet", nullptr, nullptr, Socket::ByName, true, nullptr, Plugins::Wayland, nullptr,
     "DISPLAY is not set; WAYLAND_DISPLAY is not set",
     "DISPLAY is not set; WAYLAND_DISPLAY is not set"},
    {"ACompositorAlone", nullptr, "wayland-7", Socket::ByName, true, nullptr, Plugins::Wayland,
     "wayland", nullptr, "DISPLAY is not set; Qt cannot start on WAYLAND_DISPLAY=wayland-7"},
    {"ACompositorByPath", nullptr, "wayland-7", Socket::ByPath, false, nullptr, Plugins::Wayland,
     "wayland", nullptr, nullptr},
    {"AnXServerAlone", ":4999", nullptr, Socket::ByName, true, nullptr, Plugins::Wayland, "xcb",
     nullptr, "cannot connect to DISPLAY=:4999; WAYLAND_DISPLAY is not set"},
    {"AnXServerThenACompositor", ":4999", "wayland-7", Socket::ByName, true, nullptr,
     Plugins::Wayland, "xcb;wayland", nullptr,
     "cannot connect to DISPLAY=:4999; Qt cannot start on WAYLAND_DISPLAY=wayland-7"},
    {"AnXServerThenACompositorQtHasNoPluginFor", ":4999", "wayland-7", Socket::ByName, true,
     nullptr, Plugins::None, "xcb;wayland", nullptr,
     "cannot connect to DISPLAY=:4999; Qt's Wayland plugin is not installed"},
    {"ThePluginInALaterFolder", nullptr, "wayland-7", Socket::ByName, true, nullptr,
     Plugins::NoneThenWayland, "wayland", nullptr, nullptr},
    {"NoPluginForQt", nullptr, "wayland-7", Socket::ByName, true, nullptr, Plugins::None, nullptr,
     NoPlugin, NoPlugin},
    {"NoPluginFolder", nullptr, "wayland-7", Socket::ByName, true, nullptr, Plugins::NoFolder,
     nullptr, NoPlugin, nullptr},
    {"AnotherPluginUnderTheWaylandPluginsName", nullptr, "wayland-7", Socket::ByName, true, nullptr,
     Plugins::OtherUnderWaylandName, nullptr, NoPlugin, nullptr},
    {"ACompositorThatDoesNotAnswer", nullptr, "wayland-8", Socket::ByName, true, nullptr,
     Plugins::Wayland, nullptr, "DISPLAY is not set; cannot connect to WAYLAND_DISPLAY=wayland-8",
     nullptr},
    {"NoRuntimeFolderToFindItIn", nullptr, "wayland-7", Socket::ByName, false, nullptr,
     Plugins::Wayland, nullptr, "DISPLAY is not set; cannot connect to WAYLAND_DISPLAY=wayland-7",
     nullptr},
    {"XChosenByTheUser", nullptr, "wayland-7", Socket::ByName, true, "xcb", Plugins::Wayland, "xcb",
     "DISPLAY is not set", nullptr},
    {"AnotherPlatformChosen", nullptr, nullptr, Socket::ByName, false, "offscreen",
     Plugins::Wayland, "offscreen", nullptr, nullptr},
    {"WaylandChosen", ":4999", nullptr, Socket::ByName, false, "wayland", Plugins::None, "wayland",
     nullptr, nullptr},
};

// The row by its name, in the tests' names and their messages.
void PrintTo(const Row& Printed, std::ostream* Out) { *Out << Printed.name; }

std::optional<std::string> Text(const char* Value) {
  return Value == nullptr ? std::nullopt : std::optional<std::string>(Value);
}

std::optional<std::string> InWords(const char* Why) {
  if (Why == nullptr) return std::nullopt;
  return "no display to show the window on (" + std::string(Why) + ")";
}

class QtPlatformChoice : public WindowSystems, public ::testing::WithParamInterface<Row> {
 protected:
  std::vector<std::filesystem::path> Folders(Plugins Kind) const {
    switch (Kind) {
      case Plugins::Wayland:
        return {waylandAsInQt610_.Path()};
      case Plugins::None:
        return {noPlugins_.Path()};
      case Plugins::NoneThenWayland:
        return {noPlugins_.Path(), waylandAsInQt610_.Path()};
      case Plugins::NoFolder:
        return {runtime_.Path() / "none"};
      case Plugins::OtherUnderWaylandName:
        return {otherUnderWaylandName_.Path()};
    }
    return {};
  }
};

// X for Qt to try where DISPLAY is set, then the compositor; the compositor alone where it
// answers and Qt has a plugin for it; otherwise one line naming what was tried.
TEST_P(QtPlatformChoice, IsAsTheRowSays) {
  const Row& row = GetParam();
  std::string const runtime = runtime_.Path().string();
  SetVariable("DISPLAY", Text(row.display));
  SetVariable("WAYLAND_DISPLAY", row.socket == Socket::ByPath && row.wayland != nullptr
                                     ? std::optional(runtime + "/" + row.wayland)
                                     : Text(row.wayland));
  SetVariable("XDG_RUNTIME_DIR", row.runtime ? std::optional(runtime) : std::nullopt);
  SetVariable("QT_QPA_PLATFORM", Text(row.chosen));
  auto const plugins = [this, &row] { return Folders(row.plugins); };
  EXPECT_EQ(platform::ChooseQtPlatform(plugins), InWords(row.problem));
  EXPECT_EQ(Variable("QT_QPA_PLATFORM"), Text(row.platform));
  if (row.qtStartsNone != nullptr) {
    EXPECT_EQ(platform::WhyNoDisplay(plugins), InWords(row.qtStartsNone));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, QtPlatformChoice, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& Info) { return Info.param.name; });

}  // namespace
