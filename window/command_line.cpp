/*
 * Goes through the arguments in order and writes the text for the first option it knows to the
 * caller's stream. The help text is put together during the call, since it names the path where
 * the settings go. Nothing here ends the process: the caller acts on the returned code.
 */
#include "window/command_line.h"

#include <string>
#include <string_view>
#include <system_error>

#include "settings/settings_file_path.h"

namespace command_line {
namespace {

constexpr int AnsweredExitCode = 0;
constexpr std::string_view HelpOption = "--help";
constexpr std::string_view VersionOption = "--version";

// Where Config.ini is written, or a description of the place when the kernel cannot say.
std::string SettingsFile() {
  // Only std::system_error is replaced by the general wording; any other exception, such as
  // std::bad_alloc, passes out through PrintHelp and Answer.
  try {
    return settings::SettingsFilePath();
  } catch (const std::system_error&) {
    return "Config.ini in the folder of the program's executable";
  }
}

void PrintHelp(std::ostream& Out) {
  Out << "Usage: calculator [--help | --version]\n"
         "\n"
         "A compact desktop calculator. The upper row multiplies, divides, adds, subtracts\n"
         "and takes the percentage of two numbers; behind \"More >>\" one number is squared,\n"
         "rooted, made absolute, or its sine or cosine (radians) is taken.\n"
         "\n"
         "The program takes no other arguments: any other is ignored and the window opens.\n"
         "\n"
         "  --help     show this text and end\n"
         "  --version  show the version and end\n"
         "\n"
         "Each time the window is closed, its height and the three operand fields are\n"
         "written to "
      << SettingsFile()
      << "\n"
         "(when that folder is writable). The file is never read.\n"
         "\n"
         "Exit codes: 0 on every ordinary end; 1 when there is no display to show the\n"
         "window on.\n";
}

}  // namespace

const char* ProgramVersion() { return CALCULATOR_VERSION; }

std::optional<int> Answer(int argc, const char* const* argv, std::ostream& Out) {
  // Starts at 1 because argv[0] holds the program's name. With "x --version --help" the loop
  // passes over "x", prints the version and returns 0 without reaching "--help".
  for (int i = 1; i < argc; ++i) {
    std::string_view const argument = argv[i];
    if (argument == HelpOption) {
      PrintHelp(Out);
      return AnsweredExitCode;
    }
    if (argument == VersionOption) {
      Out << "calculator " << ProgramVersion() << '\n';
      return AnsweredExitCode;
    }
  }
  return std::nullopt;
}

}  // namespace command_line
