#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gnu/libc-version.h>

// Compiles a locale of the system's sources (e.g. "en_US") for UTF-8 into Folder as Name, so
// that a test can use it through LOCPATH without the system having it generated. Whether it
// was built shows in Folder.
inline void CompileLocale(const std::string& Source, const std::filesystem::path& Folder,
                          const std::string& Name) {
  std::string const command =
      "localedef -i " + Source + " -f UTF-8 " + (Folder / Name).string() + " >/dev/null 2>&1";
  (void)std::system(command.c_str());
}

// The folder the build compiled the tests' locales into for the glibc release the test runs on
// (tests/CMakeLists.txt). A locale is there whole (with its LC_CTYPE) or not at all; a release
// the build did not compile for has no folder.
inline std::filesystem::path CachedLocaleFolder() {
  return std::filesystem::path(TEST_LOCALE_CACHE) /
         (std::string("glibc-") + gnu_get_libc_version());
}
