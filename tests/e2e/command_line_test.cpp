// The real program asked what it is, with no display to open a window on.
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "installed_program.h"

namespace {

struct Answered {
  std::string output;
  int exitCode;
};

std::string const BuiltProgram = std::string(PROGRAM_FOLDER) + "/calculator";

// Runs Program with Arguments and no display, and returns its standard output.
Answered RunWithoutDisplay(const std::string& Program, const std::string& Arguments) {
  std::string const command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + Program +
                              "' " + Arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {"", -1};
  std::string output;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
  int const status = pclose(pipe);
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(CommandLine, VersionAndHelpAnswerWithoutADisplayAndEndWithZero) {
  Answered const version = RunWithoutDisplay(BuiltProgram, "--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, std::string("calculator ") + EXPECTED_VERSION + "\n");

  Answered const help = RunWithoutDisplay(BuiltProgram, "--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("Usage: calculator", 0), 0u) << help.output;
  EXPECT_NE(help.output.find("written to " + std::string(PROGRAM_FOLDER) + "/Config.ini\n"),
            std::string::npos)
      << help.output;
}

TEST(CommandLine, AnyOtherArgumentIsIgnoredAndTheWindowIsWanted) {
  // With no display the window cannot open: the program says so, as with no arguments.
  Answered const other = RunWithoutDisplay(BuiltProgram, "-x --versions file.txt");
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_NE(other.output.find("no display"), std::string::npos) << other.output;
}

// A folder beneath Base whose path is Length bytes long (without a final '/'), of names no
// longer than a file system takes.
std::filesystem::path FolderOfLength(const std::filesystem::path& Base, std::size_t Length) {
  constexpr std::size_t LongestName = 200;
  std::string path = Base.string();
  while (path.size() < Length) {
    std::size_t const left = Length - path.size() - 1;  // after the '/'
    // Never leave a single byte, which a name of its own after a '/' cannot fill.
    std::size_t const name = left <= LongestName ? left : std::min(LongestName, left - 2);
    path += '/' + std::string(name, 'f');
  }
  return path;
}

// Config.ini goes beside the executable, however long the folder's path: around the first
// buffer the kernel's answer is read into (256 bytes), and far beyond it.
class LongFolder : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LongFolder, HelpNamesTheFolderTheProgramRunsFrom) {
  InstalledProgram program;
  std::filesystem::path const folder = FolderOfLength(program.Folder(), GetParam());
  ASSERT_EQ(folder.string().size(), GetParam());
  program.MoveInto(folder);
  Answered const help = RunWithoutDisplay(program.ExecutablePath(), "--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("written to " + folder.string() + "/Config.ini\n"), std::string::npos)
      << help.output;
}

INSTANTIATE_TEST_SUITE_P(FolderPathLengths, LongFolder, ::testing::Values(255, 256, 257, 1000),
                         [](const auto& Info) { return std::to_string(Info.param) + "Bytes"; });

}  // namespace
