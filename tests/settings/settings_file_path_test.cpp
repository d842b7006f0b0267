#include "settings/settings_file_path.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "temporary_folder.h"

namespace {

// The running executable's folder, as the kernel names it, with its closing slash.
std::string ExecutableFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

// The settings file lies beside the executable under exactly the name "Config.ini", letter case
// included, wherever the program is started from.
TEST(SettingsFilePath, IsConfigIniInTheExecutablesFolderWhateverTheWorkingFolder) {
  std::string const expected = ExecutableFolder() + "Config.ini";
  std::filesystem::path const started = std::filesystem::current_path();
  TemporaryFolder const elsewhere;
  for (const std::filesystem::path& working :
       {started, elsewhere.Path(), std::filesystem::path("/")}) {
    std::filesystem::current_path(working);
    EXPECT_EQ(settings::SettingsFilePath(), expected) << "started in " << working;
  }
  std::filesystem::current_path(started);
}

}  // namespace
