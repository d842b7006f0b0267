#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Compiles a locale of the system's sources (e.g. "en_US") for UTF-8 into Folder as Name, so
// that a test can use it through LOCPATH without the system having it generated. Whether it
// was built shows in Folder.
inline void CompileLocale(const std::string& Source, const std::filesystem::path& Folder,
                          const std::string& Name) {
  std::string const command =
      "localedef -i " + Source + " -f UTF-8 " + (Folder / Name).string() + " >/dev/null 2>&1";
  (void)std::system(command.c_str());
}
