#pragma once

#include <string_view>

namespace platform {

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG), read afresh on
// every call. A locale that cannot be loaded, or whose separator is not exactly one byte,
// gives '.'.
char LocaleDecimalSeparator();

// The separator a locale's radix text stands for: its one byte, or '.' for a text that is
// not exactly one byte long (empty, or a character of several bytes such as U+066B).
char SeparatorOfRadix(std::string_view Radix);

}  // namespace platform
