// The number text under the user's locale: the separator it loads is the one typed, read and
// shown.
#include <string>

#include <gtest/gtest.h>

#include "decimal_separator_guard.h"
#include "locale_kinds.h"
#include "operations/number_text.h"

namespace {

TEST(LocaleNumberText, EachKindOfLocaleGivesTheSeparatorTypedReadAndShown) {
  UnderEachKindOfLocale([](const LocaleKind& Kind, const std::string& Name) {
    DecimalSeparatorGuard const separator;
    operations::LoadDecimalSeparator();
    EXPECT_EQ(operations::DecimalSeparator(), Kind.separator) << Name;
    EXPECT_EQ(operations::FormatResult(2.5L), std::string("2") + Kind.separator + "5") << Name;
    EXPECT_TRUE(operations::ParseOperandFloat(std::string("1") + Kind.separator + "5") == 1.5L)
        << Name;
    char typed = Kind.separator;
    operations::FilterOperandKey(typed);
    EXPECT_EQ(typed, Kind.separator) << Name;
    char refused = Kind.other;
    operations::FilterOperandKey(refused);
    EXPECT_EQ(refused, '\0') << Name;
  });
}

}  // namespace
