#pragma once

#include <string>

namespace settings {

// Where the window's settings are written: Config.ini beside the running executable.
// Throws std::system_error when the executable's path cannot be read.
std::string SettingsFilePath();

}  // namespace settings
