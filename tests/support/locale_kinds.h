#pragma once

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
