#pragma once

// A session bus of the test's own, as a desktop session has one: the accessibility bus is
// started through it, on demand, for the program and for the test's screen reader.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "eventually.h"
#include "temporary_folder.h"

inline bool Appears(const std::filesystem::path& Path) {
  return Eventually([&Path] { return std::filesystem::exists(Path); });
}

// The bus's address: its socket in the runtime folder.
inline std::string SessionBusAddress(const TemporaryFolder& Runtime) {
  return "unix:path=" + (Runtime / "bus");
}

// Whether the bus at Address answers, within the tests' bound. Its socket's file comes with the
// socket's bind, before the bus listens on it: a client that connects then is refused.
inline bool Answers(const std::string& Address) {
  std::string const ask = "dbus-send --bus='" + Address +
                          "' --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                          "org.freedesktop.DBus.GetId >/dev/null 2>&1";
  return Eventually([&ask] { return std::system(ask.c_str()) == 0; });
}

// The bus is started without a display: what it starts finds its clients through the bus.
inline std::unique_ptr<ChildProcess> StartSessionBus(const TemporaryFolder& Runtime) {
  return std::make_unique<ChildProcess>(
      std::vector<std::string>{"env", "-u", "DISPLAY", "dbus-daemon", "--session", "--nofork",
                               "--address=" + SessionBusAddress(Runtime)},
      std::vector<std::pair<std::string, std::string>>{
          {"XDG_RUNTIME_DIR", Runtime.Path().string()}});
}

// The shell command that runs the accessibility driver (tests/e2e/atspi_drive.py) on the bus at
// BusAddress, its waits bounded as the tests' own, its failures in its output.
inline std::string AccessibilityDriver(const std::string& BusAddress, const std::string& Command) {
  return "DBUS_SESSION_BUS_ADDRESS='" + BusAddress +
         "' WAIT_SECONDS=" + std::to_string(WaitSeconds) + " " E2E_FOLDER "/atspi_drive.py " +
         Command + " 2>&1";
}
