#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "compiled_locale.h"
#include "scoped_environment.h"
#include "temporary_folder.h"

// Locales of each kind of decimal separator, by the system's sources they are compiled from
// (see compiled_locale.h): the comma, the point, and a separator of several bytes (Pashto's
// U+066B), in whose place the program takes the point.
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

// Runs Checked(kind, name) under each kind of locale, compiled for the test into a folder of its
// own and named by LC_ALL; a locale localedef could not build fails the test and is skipped.
template <typename Check>
void UnderEachKindOfLocale(const Check& Checked) {
  TemporaryFolder folder;
  ScopedEnvironment path("LOCPATH", folder.Path().string());
  for (const LocaleKind& kind : LocaleKinds) {
    std::string const name = std::string(kind.source) + ".UTF-8";
    CompileLocale(kind.source, folder.Path(), name);
    if (!std::filesystem::exists(folder.Path() / name)) {
      ADD_FAILURE() << "localedef could not build " << name;
      continue;
    }
    ScopedEnvironment all("LC_ALL", name);
    Checked(kind, name);
  }
}
