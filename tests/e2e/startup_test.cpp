// The program as the system loads it: bound to both libraries before any of its code runs,
// and ended by the desktop session without its close handler.
#include <gtest/gtest.h>

#include <csignal>

#include "child_process.h"
#include "installed_program.h"

namespace {

const std::vector<std::pair<std::string, std::string>> Offscreen = {{"QT_QPA_PLATFORM", "offscreen"}};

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

TEST(Startup, SessionEndStopsTheProgramWithoutWritingSettings) {
  for (int signal : {SIGTERM, SIGHUP}) {
    InstalledProgram program;
    WriteFile(program.SettingsPath(), "[FORM]\r\nHeight=1\r\n");
    ChildProcess process({program.ExecutablePath()}, Offscreen, program.ErrorsPath());
    ASSERT_FALSE(process.Wait(std::chrono::milliseconds(1500))) << ReadFile(program.ErrorsPath());
    process.Signal(signal);
    EXPECT_EQ(process.ExitCode(), 0) << strsignal(signal);
    EXPECT_EQ(ReadFile(program.SettingsPath()), "[FORM]\r\nHeight=1\r\n");
  }
}

TEST(Startup, WithoutADisplayItSaysSoInOneLine) {
  InstalledProgram program;
  ChildProcess process({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                        program.ExecutablePath()},
                       {}, program.ErrorsPath());
  EXPECT_EQ(process.ExitCode(), 1);
  std::string const said = ReadFile(program.ErrorsPath());
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("no display"), std::string::npos) << said;
}

}  // namespace
