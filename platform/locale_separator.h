#pragma once

namespace platform {

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG), read afresh on
// every call. A locale that cannot be loaded, or whose separator is not exactly one byte,
// gives '.'.
char LocaleDecimalSeparator();

}  // namespace platform
