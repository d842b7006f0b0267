// The real program asked what it is, with no display to open a window on.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Answered {
  std::string output;
  int exitCode;
};

// Runs the built program with Argument and no display, and returns its standard output.
Answered RunWithoutDisplay(const std::string& Argument) {
  std::string const command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                              std::string(PROGRAM_FOLDER) + "/calculator " + Argument + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {"", -1};
  std::string output;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
  int const status = pclose(pipe);
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(CommandLine, VersionAndHelpAnswerWithoutADisplayAndEndWithZero) {
  Answered const version = RunWithoutDisplay("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, std::string("calculator ") + EXPECTED_VERSION + "\n");

  Answered const help = RunWithoutDisplay("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("Usage: calculator", 0), 0u) << help.output;
  EXPECT_NE(help.output.find("Config.ini in " + std::string(PROGRAM_FOLDER) + "/"),
            std::string::npos)
      << help.output;
}

TEST(CommandLine, AnyOtherArgumentIsIgnoredAndTheWindowIsWanted) {
  // With no display the window cannot open: the program says so, as with no arguments.
  Answered const other = RunWithoutDisplay("-x --versions file.txt");
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_NE(other.output.find("no display"), std::string::npos) << other.output;
}

}  // namespace
