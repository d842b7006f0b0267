#pragma once

#include <filesystem>
#include <string>

#include "temporary_folder.h"

// A copy of the program and its two libraries in a folder of its own, where it writes its
// Config.ini. The build's folder comes from PROGRAM_FOLDER.
class InstalledProgram {
 public:
  static constexpr const char* Executable = "calculator";
  static constexpr const char* Libraries[] = {"libopbasic.so", "libOpExtra.so"};

  InstalledProgram() {
    Copy(Executable);
    for (const char* library : Libraries) Copy(library);
  }

  std::string ExecutablePath() const { return folder_ / Executable; }
  std::string SettingsPath() const { return folder_ / "Config.ini"; }
  std::string ErrorsPath() const { return folder_ / "stderr.txt"; }
  const std::filesystem::path& Folder() const { return folder_.Path(); }

  void Copy(const std::string& Name, const std::string& From = PROGRAM_FOLDER) {
    std::filesystem::copy_file(std::filesystem::path(From) / Name, folder_.Path() / Name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void Remove(const std::string& Name) { std::filesystem::remove(folder_.Path() / Name); }

 private:
  TemporaryFolder folder_;
};
