#include "platform/locale_separator.h"

#include <langinfo.h>

#include <clocale>

namespace platform {
namespace {

constexpr char Fallback = '.';

}  // namespace

char SeparatorOfRadix(std::string_view Radix) { return Radix.size() == 1 ? Radix[0] : Fallback; }

char LocaleDecimalSeparator() {
  // A locale object of our own: the process-wide C locale stays as the toolkit left it.
  locale_t const userLocale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (userLocale == static_cast<locale_t>(nullptr)) return Fallback;
  char const* const radix = nl_langinfo_l(RADIXCHAR, userLocale);
  char const separator = radix != nullptr ? SeparatorOfRadix(radix) : Fallback;
  freelocale(userLocale);
  return separator;
}

}  // namespace platform
