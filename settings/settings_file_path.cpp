/*
 * Appends the settings file's name to the executable's folder, adding no separator.
 */
#include "settings/settings_file_path.h"

#include "platform/executable_path.h"

namespace settings {

std::string SettingsFilePath() {
  return platform::FolderOf(platform::ExecutablePath()) + "Config.ini";
}

}  // namespace settings
