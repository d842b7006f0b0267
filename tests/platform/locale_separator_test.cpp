#include "platform/locale_separator.h"

#include <langinfo.h>

#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "locale_kinds.h"
#include "scoped_environment.h"

namespace {

TEST(LocaleSeparator, PlainLocaleGivesThePoint) {
  ScopedEnvironment all("LC_ALL", "C");
  EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
}

TEST(LocaleSeparator, UnknownLocaleGivesThePoint) {
  ScopedEnvironment all("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
}

// What a locale's radix text stands for: exactly one byte is the separator, anything else
// the point.
TEST(LocaleSeparator, OnlyARadixOfOneByteIsTaken) {
  const struct {
    const char* radix;
    char separator;
  } cases[] = {
      {",", ','}, {".", '.'},  {"'", '\''}, {"\xD9\xAB", '.'},  // U+066B, two bytes
      {"", '.'},  {",,", '.'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::SeparatorOfRadix(c.radix), c.separator) << '"' << c.radix << '"';
  }
}

// The radix text a compiled locale gives, read as the program reads it.
std::string RadixOf(const std::string& Locale) {
  locale_t const loaded =
      newlocale(LC_NUMERIC_MASK, Locale.c_str(), static_cast<locale_t>(nullptr));
  if (loaded == static_cast<locale_t>(nullptr)) return "(no locale)";
  std::string radix = nl_langinfo_l(RADIXCHAR, loaded);
  freelocale(loaded);
  return radix;
}

// Under each kind of locale, named by LC_ALL, the separator is the one the locale says where
// that is one byte, else the point.
TEST(LocaleSeparator, EachKindOfLocaleGivesItsSeparator) {
  UnderEachKindOfLocale([](const LocaleKind& Kind, const std::string& Name) {
    ASSERT_EQ(RadixOf(Name), Kind.radix) << Name;
    EXPECT_EQ(platform::LocaleDecimalSeparator(), Kind.separator) << Name;
  });
}

}  // namespace
