#pragma once

#include <optional>
#include <ostream>

namespace command_line {

// The program's version, as the build sets it.
const char* ProgramVersion();

// Answers "--help" and "--version" on Out, before any window or display is touched. Returns
// the exit code when the program is to end with that answer, or nothing when the window is
// to open: every other argument is ignored. The first of the two options decides.
std::optional<int> Answer(int argc, const char* const* argv, std::ostream& Out);

}  // namespace command_line
