// The number text under the user's locale: the separator it loads is the one typed, read and
// shown.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "compiled_locale.h"
#include "decimal_separator_guard.h"
#include "locale_kinds.h"
#include "operations/number_text.h"
#include "scoped_environment.h"
#include "temporary_folder.h"

namespace {

TEST(LocaleNumberText, EachKindOfLocaleGivesTheSeparatorTypedReadAndShown) {
  TemporaryFolder folder;
  ScopedEnvironment path("LOCPATH", folder.Path().string());
  for (const LocaleKind& kind : LocaleKinds) {
    std::string const name = std::string(kind.source) + ".UTF-8";
    CompileLocale(kind.source, folder.Path(), name);
    ASSERT_TRUE(std::filesystem::exists(folder.Path() / name))
        << "localedef could not build " << name;
    ScopedEnvironment all("LC_ALL", name);

    DecimalSeparatorGuard const separator;
    operations::LoadDecimalSeparator();
    EXPECT_EQ(operations::DecimalSeparator(), kind.separator) << name;
    EXPECT_EQ(operations::FormatResult(2.5L), std::string("2") + kind.separator + "5") << name;
    EXPECT_TRUE(operations::ParseOperandFloat(std::string("1") + kind.separator + "5") == 1.5L)
        << name;
    char typed = kind.separator;
    operations::FilterOperandKey(typed);
    EXPECT_EQ(typed, kind.separator) << name;
    char refused = kind.other;
    operations::FilterOperandKey(refused);
    EXPECT_EQ(refused, '\0') << name;
  }
}

}  // namespace
