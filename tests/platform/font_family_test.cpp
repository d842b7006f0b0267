// A font family no installed font carries resolves to the family fontconfig matches for it,
// under its own name, and a QFont keeps reporting the family it asked for. The families are
// resolved before the toolkit reads the fonts, as the program does, and so in a process of
// their own.
#include "platform/font_family.h"

#include <cstdlib>
#include <memory>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QString>
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

namespace {

// The window's own family, and families that fontconfig's rules send to other generic
// families (a serif and a fixed-pitch one), none of them installed here.
const char* const MissingFamilies[] = {"MS Sans Serif", "Times New Roman", "Courier New"};
const char* const InstalledFamilyPattern = "sans-serif";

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

TEST(FontFamily, AMissingFamilyBecomesANameOfTheFamilyFontconfigMatches) {
  for (const char* family : MissingFamilies) {
    QFont const font(QString::fromLatin1(family));
    EXPECT_EQ(font.family().toStdString(), family);
    EXPECT_EQ(ResolvedFamily(font).toStdString(), FontconfigMatch(family).toStdString()) << family;
    // Found as a name of that family rather than through the toolkit's fallback, which also
    // ends at fontconfig's match but sorts every font to get there.
    EXPECT_TRUE(QFontDatabase::hasFamily(font.family())) << family;
  }
}

TEST(FontFamily, AnInstalledFamilyStaysItself) {
  QString const installed = FontconfigMatch(InstalledFamilyPattern);
  ASSERT_FALSE(installed.isEmpty());
  EXPECT_EQ(ResolvedFamily(QFont(installed)).toStdString(), installed.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* family : MissingFamilies) {
    platform::ResolveMissingFamilyAsFontconfigDoes(QString::fromLatin1(family));
  }
  platform::ResolveMissingFamilyAsFontconfigDoes(FontconfigMatch(InstalledFamilyPattern));
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
