#include "platform/locale_separator.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "compiled_locale.h"
#include "decimal_separator_guard.h"
#include "operations/number_text.h"
#include "temporary_folder.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* Name, const std::string& Value) : name_(Name) {
    if (const char* old = std::getenv(Name)) old_ = old;
    setenv(Name, Value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_.empty()) {
      unsetenv(name_);
    } else {
      setenv(name_, old_.c_str(), 1);
    }
  }

 private:
  const char* name_;
  std::string old_;
};

TEST(LocaleSeparator, PlainLocaleGivesThePoint) {
  ScopedEnvironment all("LC_ALL", "C");
  EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
}

TEST(LocaleSeparator, UnknownLocaleGivesThePoint) {
  ScopedEnvironment all("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
}

TEST(LocaleSeparator, RussianLocaleGivesTheCommaAndTheNumberTextFollows) {
  TemporaryFolder folder;
  CompileLocale("ru_RU", folder.Path(), "ru_RU.UTF-8");
  ASSERT_TRUE(std::filesystem::exists(folder.Path() / "ru_RU.UTF-8"))
      << "localedef could not build it";
  ScopedEnvironment path("LOCPATH", folder.Path().string());
  ScopedEnvironment all("LC_ALL", "ru_RU.UTF-8");
  EXPECT_EQ(platform::LocaleDecimalSeparator(), ',');

  DecimalSeparatorGuard const separator;
  operations::LoadDecimalSeparator();
  EXPECT_EQ(operations::DecimalSeparator(), ',');
  EXPECT_EQ(operations::FormatResult(2.5L), "2,5");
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

// Under each kind of locale the separator is the one typed, read and shown: the comma, the
// point, and the point in place of a separator of several bytes (Pashto's U+066B).
TEST(LocaleSeparator, EachKindOfLocaleGivesTheSeparatorTypedReadAndShown) {
  const struct {
    const char* source;
    const char* radix;  // what the locale itself says
    char separator;
    char other;
  } cases[] = {
      {"ru_RU", ",", ',', '.'},
      {"en_US", ".", '.', ','},
      {"ps_AF", "\xD9\xAB", '.', ','},
  };
  TemporaryFolder folder;
  ScopedEnvironment path("LOCPATH", folder.Path().string());
  for (const auto& c : cases) {
    std::string const name = std::string(c.source) + ".UTF-8";
    CompileLocale(c.source, folder.Path(), name);
    ASSERT_TRUE(std::filesystem::exists(folder.Path() / name))
        << "localedef could not build " << name;
    ASSERT_EQ(RadixOf(name), c.radix) << name;
    ScopedEnvironment all("LC_ALL", name);
    EXPECT_EQ(platform::LocaleDecimalSeparator(), c.separator) << name;

    DecimalSeparatorGuard const separator;
    operations::LoadDecimalSeparator();
    EXPECT_EQ(operations::FormatResult(2.5L), std::string("2") + c.separator + "5") << name;
    EXPECT_TRUE(operations::ParseOperandFloat(std::string("1") + c.separator + "5") == 1.5L)
        << name;
    char typed = c.separator;
    operations::FilterOperandKey(typed);
    EXPECT_EQ(typed, c.separator) << name;
    char refused = c.other;
    operations::FilterOperandKey(refused);
    EXPECT_EQ(refused, '\0') << name;
  }
}

}  // namespace
