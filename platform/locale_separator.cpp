#include "platform/locale_separator.h"

#include <langinfo.h>

#include <clocale>

namespace platform {

char LocaleDecimalSeparator() {
  constexpr char Fallback = '.';
  // A locale object of our own: the process-wide C locale stays as the toolkit left it.
  locale_t const userLocale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (userLocale == static_cast<locale_t>(nullptr)) return Fallback;
  char const* const radix = nl_langinfo_l(RADIXCHAR, userLocale);
  bool const oneByte = radix != nullptr && radix[0] != '\0' && radix[1] == '\0';
  char const separator = oneByte ? radix[0] : Fallback;
  freelocale(userLocale);
  return separator;
}

}  // namespace platform
