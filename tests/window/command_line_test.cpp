/*
 * Passes argument lists to command_line::Answer and compares the exit code it returns and the text
 * it writes to the stream. An empty exit code means that no option was recognised, and then
 * nothing may be written. The table of cases settles which arguments count and which option wins,
 * while a separate test looks into the wording of the help.
 */
#include "window/command_line.h"

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The output is compared only as far as outputStart reaches, so a case can give just the first
// words of a long text.
struct CommandLineCase {
  std::vector<const char*> arguments;  // after the program's name
  std::optional<int> exitCode;
  std::string outputStart;
};

// Shown in the test's name: the arguments as typed.
void PrintTo(const CommandLineCase& Case, std::ostream* Out) {
  *Out << "calculator";
  for (const char* argument : Case.arguments) *Out << ' ' << argument;
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, AnswersOnlyItsTwoOptionsAndIgnoresEveryOtherArgument) {
  std::vector<const char*> argv = {"calculator"};
  argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  std::ostringstream out;
  EXPECT_EQ(command_line::Answer(static_cast<int>(argv.size()), argv.data(), out),
            GetParam().exitCode);
  EXPECT_EQ(out.str().substr(0, GetParam().outputStart.size()), GetParam().outputStart);
  // An empty outputStart matches any output, so silence needs this check of its own.
  if (!GetParam().exitCode) {
    EXPECT_EQ(out.str(), "");
  }
}

std::string const VersionLine = std::string("calculator ") + EXPECTED_VERSION + "\n";

// Options match whole and in lower case, so "--VERSION" and "--help=1" are ignored. Unknown
// arguments do not end the search, and the first known option wins: "--version --help" prints the
// version, the reverse order the help.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    ::testing::Values(CommandLineCase{{}, std::nullopt, ""},
                      CommandLineCase{{"-x", "file.txt", "-h", "-v"}, std::nullopt, ""},
                      CommandLineCase{{"--VERSION", "--help=1", "-version"}, std::nullopt, ""},
                      CommandLineCase{{"--version"}, 0, VersionLine},
                      CommandLineCase{{"ignored", "--version"}, 0, VersionLine},
                      CommandLineCase{{"--version", "--help"}, 0, VersionLine},
                      CommandLineCase{{"--help"}, 0, "Usage: calculator [--help | --version]\n"},
                      CommandLineCase{{"--help", "--version"}, 0, "Usage: calculator"}));

TEST(CommandLineHelp, SaysWhereConfigIniGoesAndWhatTheExitCodesAre) {
  const char* argv[] = {"calculator", "--help"};
  std::ostringstream out;
  command_line::Answer(2, argv, out);
  std::string const help = out.str();
  // Config.ini goes beside the executable: here, the folder of this test program.
  std::string const ownFolder = std::string(TEST_PROGRAM_FOLDER) + "/";
  // The newline in the searched text pins the end of the path, so nothing may follow "Config.ini"
  // on its line.
  EXPECT_NE(help.find("written to " + ownFolder + "Config.ini\n"), std::string::npos) << help;
  EXPECT_NE(help.find("never read"), std::string::npos);
  EXPECT_NE(help.find("takes no other arguments"), std::string::npos);
  EXPECT_NE(help.find("Exit codes: 0"), std::string::npos);
  EXPECT_NE(help.find("1 when there is no display"), std::string::npos);
}

}  // namespace
