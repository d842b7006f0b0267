// A font family no installed font carries resolves to the family fontconfig matches for it,
// and a QFont keeps reporting the family it asked for.
#include "platform/font_family.h"

#include <memory>

#include <QFont>
#include <QFontInfo>
#include <QString>
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

namespace {

// Fontconfig's own full match for a family: every installed font scored against it.
QString FontconfigMatch(const char* Family) {
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
      FcNameParse(reinterpret_cast<const FcChar8*>(Family)), &FcPatternDestroy);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
      FcFontMatch(nullptr, pattern.get(), &result), &FcPatternDestroy);
  FcChar8* family = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

// The family a font resolved to, without the foundry the toolkit names where several make it.
QString ResolvedFamily(const QFont& Font) {
  QString family = QFontInfo(Font).family();
  qsizetype const foundry = family.indexOf(QLatin1String(" ["));
  if (foundry >= 0) family.truncate(foundry);
  return family;
}

TEST(FontFamily, AMissingFamilyResolvesAsFontconfigMatchesIt) {
  // The window's own family, and families that fontconfig's rules send to other generic
  // families (a serif and a fixed-pitch one), none of them installed here.
  for (const char* family : {"MS Sans Serif", "Times New Roman", "Courier New"}) {
    platform::ResolveMissingFamilyAsFontconfigDoes(QString::fromLatin1(family));
    QFont const font(QString::fromLatin1(family));
    EXPECT_EQ(font.family(), QString::fromLatin1(family));
    EXPECT_EQ(ResolvedFamily(font), FontconfigMatch(family)) << family;
  }
}

TEST(FontFamily, AnInstalledFamilyStaysItself) {
  QString const installed = FontconfigMatch("sans-serif");
  ASSERT_FALSE(installed.isEmpty());
  platform::ResolveMissingFamilyAsFontconfigDoes(installed);
  EXPECT_EQ(ResolvedFamily(QFont(installed)), installed);
}

}  // namespace
