#pragma once

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "compiled_locale.h"
#include "scoped_environment.h"
#include "temporary_folder.h"

// Locales of each kind of decimal separator, by the system's sources they are compiled from
// (the build compiles the same list: tests/CMakeLists.txt): the comma, the point, and a
// separator of several bytes (Pashto's U+066B), in whose place the program takes the point.
struct LocaleKind {
  const char* source;
  const char* radix;  // what the locale itself says
  char separator;     // what the program takes from it
  char other;         // the separator it does not take
};

inline constexpr LocaleKind LocaleKinds[] = {
    {"ru_RU", ",", ',', '.'},
    {"en_US", ".", '.', ','},
    {"ps_AF", "\xD9\xAB", '.', ','},
};

inline std::string LocaleName(const LocaleKind& Kind) {
  return std::string(Kind.source) + ".UTF-8";
}

// The folder for LOCPATH that holds every kind of locale:
// - the build's, where it holds them all (CachedLocaleFolder);
// - else Fallback, where each is compiled now: a glibc release the build did not compile for,
//   or a build that could not compile them.
inline std::filesystem::path FolderWithEveryKind(const std::filesystem::path& Fallback) {
  std::filesystem::path cached = CachedLocaleFolder();
  bool const whole =
      std::all_of(std::begin(LocaleKinds), std::end(LocaleKinds), [&](const LocaleKind& Kind) {
        return std::filesystem::is_regular_file(cached / LocaleName(Kind) / "LC_CTYPE");
      });
  if (whole) return cached;
  for (const LocaleKind& kind : LocaleKinds) CompileLocale(kind.source, Fallback, LocaleName(kind));
  return Fallback;
}

// Runs Checked(kind, name) under each kind of locale, named by LC_ALL; a locale that is in
// neither folder (localedef could not build it) fails the test and is skipped.
template <typename Check>
void UnderEachKindOfLocale(const Check& Checked) {
  TemporaryFolder fallback;
  std::filesystem::path const folder = FolderWithEveryKind(fallback.Path());
  ScopedEnvironment path("LOCPATH", folder.string());
  for (const LocaleKind& kind : LocaleKinds) {
    std::string const name = LocaleName(kind);
    if (!std::filesystem::exists(folder / name)) {
      ADD_FAILURE() << "localedef could not build " << name;
      continue;
    }
    ScopedEnvironment all("LC_ALL", name);
    Checked(kind, name);
  }
}
