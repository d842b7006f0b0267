// The choice of window system from the environment the program starts in, where no X server
// answers: a Wayland compositor is taken where it answers and Qt can reach it, and otherwise
// the one line names what was tried. (Reachable X servers are the end-to-end tests' part.)
#include "platform/display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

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

// A compositor's socket that takes connections, and a plugin folder with or without Qt's
// Wayland plugin.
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
    ASSERT_EQ(listen(listening_, 4), 0);
    std::ofstream(withPlugin_ / "libqwayland-generic.so") << "a plugin";
  }
  void TearDown() override {
    close(listening_);
    for (const auto& [name, value] : saved_) SetVariable(name, value);
  }

  TemporaryFolder runtime_;
  TemporaryFolder withPlugin_;
  TemporaryFolder withoutPlugin_;

 private:
  int listening_ = -1;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(WindowSystems, WaylandWhereNoXServerAnswersAndElseOneLineNamingBoth) {
  struct Case {
    const char* name;
    std::optional<std::string> display, wayland, runtime, chosen;
    bool plugin;
    std::optional<std::string> platform;  // what QT_QPA_PLATFORM is afterwards
    std::optional<std::string> problem;   // inside "no display to show the window on (...)"
  };
  std::string const runtime = runtime_.Path().string();
  const Case cases[] = {
      {"nothing set",
       {},
       {},
       runtime,
       {},
       true,
       {},
       "DISPLAY is not set; WAYLAND_DISPLAY is not set"},
      {"a compositor alone", {}, "wayland-7", runtime, {}, true, "wayland", {}},
      {"a compositor by path", {}, runtime + "/wayland-7", {}, {}, true, "wayland", {}},
      {"an X server that does not answer", ":4999", "wayland-7", runtime, {}, true, "wayland", {}},
      {"no plugin for Qt",
       ":4999",
       "wayland-7",
       runtime,
       {},
       false,
       {},
       "cannot connect to DISPLAY=:4999; Qt's Wayland plugin is not installed"},
      {"a compositor that does not answer",
       {},
       "wayland-8",
       runtime,
       {},
       true,
       {},
       "DISPLAY is not set; cannot connect to WAYLAND_DISPLAY=wayland-8"},
      {"no runtime folder to find it in",
       {},
       "wayland-7",
       {},
       {},
       true,
       {},
       "DISPLAY is not set; cannot connect to WAYLAND_DISPLAY=wayland-7"},
      {"X chosen by the user", {}, "wayland-7", runtime, "xcb", true, "xcb", "DISPLAY is not set"},
      {"another platform chosen", {}, {}, {}, "offscreen", true, "offscreen", {}},
      {"Wayland chosen", ":4999", {}, {}, "wayland", false, "wayland", {}},
  };
  for (const Case& each : cases) {
    SetVariable("DISPLAY", each.display);
    SetVariable("WAYLAND_DISPLAY", each.wayland);
    SetVariable("XDG_RUNTIME_DIR", each.runtime);
    SetVariable("QT_QPA_PLATFORM", each.chosen);
    std::optional<std::string> const problem =
        platform::ChooseWindowSystem(each.plugin ? withPlugin_.Path() : withoutPlugin_.Path());
    EXPECT_EQ(Variable("QT_QPA_PLATFORM"), each.platform) << each.name;
    std::optional<std::string> const expected =
        each.problem ? std::optional("no display to show the window on (" + *each.problem + ")")
                     : std::nullopt;
    EXPECT_EQ(problem, expected) << each.name;
  }
}

}  // namespace
