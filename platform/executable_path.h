#pragma once

#include <string>

namespace platform {

// The running executable's full path, of any length, as the kernel gives it.
// Throws std::system_error when it cannot be read.
std::string ExecutablePath();

// Everything up to and including the last '/', or "" when there is none.
std::string FolderOf(const std::string& Path);

}  // namespace platform
