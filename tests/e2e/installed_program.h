#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "temporary_folder.h"

// A copy of the program, its two libraries and its module in a folder of its own, where it writes
// its Config.ini. The build's folder comes from PROGRAM_FOLDER.
class InstalledProgram {
 public:
  static constexpr const char* Executable = "calculator";
  static constexpr const char* Libraries[] = {"libopbasic.so", "libOpExtra.so"};
  // The module the program loads under a desktop that keeps its colour in GSettings or xfconf.
  static constexpr const char* Module = "libgio_background_stores.so";

  InstalledProgram() {
    Copy(Executable);
    for (const char* library : Libraries) Copy(library);
    Copy(Module);
  }

  std::string ExecutablePath() const { return (place_ / Executable).string(); }
  std::string SettingsPath() const { return (place_ / "Config.ini").string(); }
  std::string ErrorsPath() const { return (place_ / "stderr.txt").string(); }
  const std::filesystem::path& Folder() const { return place_; }

  void Copy(const std::string& Name, const std::string& From = PROGRAM_FOLDER) {
    std::filesystem::copy_file(std::filesystem::path(From) / Name, place_ / Name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void Remove(const std::string& Name) { std::filesystem::remove(place_ / Name); }

  // Moves the copy into Inner, a folder beneath the present one, made with its parents.
  void MoveInto(const std::filesystem::path& Inner) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(place_)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::filesystem::create_directories(Inner);
    for (const auto& file : files) std::filesystem::rename(file, Inner / file.filename());
    place_ = Inner;
  }

 private:
  TemporaryFolder folder_;
  std::filesystem::path place_ = folder_.Path();
};
