// The program as the system loads it: bound to both libraries before any of its code runs,
// and ended by the desktop session without its close handler.
#include <csignal>

#include <gtest/gtest.h>

#include "child_process.h"
#include "eventually.h"
#include "installed_program.h"

namespace {

const std::vector<std::pair<std::string, std::string>> Offscreen = {
    {"QT_QPA_PLATFORM", "offscreen"}};

TEST(Startup, WithoutALibraryTheProgramDoesNotStartAndTheLoaderSaysWhy) {
  for (const char* library : InstalledProgram::Libraries) {
    InstalledProgram program;
    program.Remove(library);
    ChildProcess process({program.ExecutablePath()}, Offscreen, program.ErrorsPath());
    EXPECT_EQ(process.ExitCode(), 127) << library;
    EXPECT_NE(ReadFile(program.ErrorsPath()).find(library), std::string::npos)
        << ReadFile(program.ErrorsPath());
    EXPECT_FALSE(std::filesystem::exists(program.SettingsPath()));
  }
}

TEST(Startup, WithAnExportMissingTheProgramDoesNotStart) {
  InstalledProgram program;
  program.Copy("libopbasic.so", INCOMPLETE_LIBRARY_FOLDER);  // has no Procent
  ChildProcess process({program.ExecutablePath()}, Offscreen, program.ErrorsPath());
  EXPECT_EQ(process.ExitCode(), 127);
  EXPECT_NE(ReadFile(program.ErrorsPath()).find("Procent"), std::string::npos)
      << ReadFile(program.ErrorsPath());
}

// Whether the process comes to block both signals that end a session; the deadline only
// bounds a failure.
bool BlocksBoth(const ChildProcess& Process) {
  return Eventually([&Process] { return Process.Blocks(SIGTERM) && Process.Blocks(SIGHUP); });
}

TEST(Startup, SessionEndStopsTheProgramWithoutWritingSettings) {
  for (int signal : {SIGTERM, SIGHUP}) {
    InstalledProgram program;
    WriteFile(program.SettingsPath(), "[FORM]\r\nHeight=1\r\n");
    ChildProcess process({program.ExecutablePath()}, Offscreen, program.ErrorsPath());
    // The signal is sent once the program holds it for its loop, as it is once running; sent
    // before, its default action ends the process, as it does any program not yet started.
    ASSERT_TRUE(BlocksBoth(process)) << ReadFile(program.ErrorsPath());
    process.Signal(signal);
    EXPECT_EQ(process.ExitCode(), 0) << strsignal(signal);
    EXPECT_EQ(ReadFile(program.SettingsPath()), "[FORM]\r\nHeight=1\r\n");
  }
}

// A window system chosen by QT_QPA_PLATFORM that cannot be started ends the program the same
// way, after what the toolkit says of it, instead of an abort with a core dump.
TEST(Startup, AChosenWindowSystemThatCannotStartEndsWithCodeOne) {
  for (const char* chosen : {"wayland", "no-such-platform"}) {
    InstalledProgram program;
    ChildProcess process({"env", "-u", "WAYLAND_DISPLAY", std::string("QT_QPA_PLATFORM=") + chosen,
                          program.ExecutablePath()},
                         {}, program.ErrorsPath());
    EXPECT_EQ(process.ExitCode(), 1) << chosen << ": " << ReadFile(program.ErrorsPath());
    std::string const said = ReadFile(program.ErrorsPath());
    std::string const line = std::string("calculator: no window system to show the window on ") +
                             "(cannot start QT_QPA_PLATFORM=" + chosen + ")\n";
    EXPECT_TRUE(said.size() >= line.size() && said.substr(said.size() - line.size()) == line)
        << said;
  }
}

TEST(Startup, WithoutAReachableDisplayItSaysSoInOneLine) {
  struct Case {
    std::vector<std::string> environment;  // as given to env(1)
    const char* said;
  };
  const Case cases[] = {
      {{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"},
       "(DISPLAY is not set; WAYLAND_DISPLAY is not set)"},
      {{"-u", "DISPLAY", "QT_QPA_PLATFORM=xcb"}, "(DISPLAY is not set)"},
      {{"-u", "DISPLAY", "-u", "QT_QPA_PLATFORM", "-u", "XDG_RUNTIME_DIR",
        "WAYLAND_DISPLAY=wayland-0"},
       "(DISPLAY is not set; cannot connect to WAYLAND_DISPLAY=wayland-0)"},
      {{"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "DISPLAY=:4999"},
       "(cannot connect to DISPLAY=:4999; WAYLAND_DISPLAY is not set)"},
      {{"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "DISPLAY=/nowhere/socket:0"},
       "(cannot connect to DISPLAY=/nowhere/socket:0; WAYLAND_DISPLAY is not set)"},
      {{"-u", "DISPLAY", "QT_QPA_PLATFORM=xcb:nomitshm"}, "(DISPLAY is not set)"},
  };
  for (const Case& each : cases) {
    InstalledProgram program;
    std::vector<std::string> command = {"env"};
    command.insert(command.end(), each.environment.begin(), each.environment.end());
    command.push_back(program.ExecutablePath());
    ChildProcess process(command, {}, program.ErrorsPath());
    EXPECT_EQ(process.ExitCode(), 1) << each.said;
    EXPECT_EQ(ReadFile(program.ErrorsPath()),
              std::string("calculator: no display to show the window on ") + each.said + "\n");
  }
}

}  // namespace
