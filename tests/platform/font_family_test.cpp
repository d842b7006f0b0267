// A font family no installed font carries resolves to the faces fontconfig matches for it,
// under its own name, and a QFont keeps reporting the family it asked for. The families are
// resolved before the toolkit reads the fonts, as the program does, and so in a process of
// their own.
#include "platform/font_family.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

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

// The weights of the window's fonts.
const struct {
  const char* name;  // as fontconfig names it
  bool bold;
} Weights[] = {{"regular", false}, {"bold", true}};

// A face by its family and style.
struct Face {
  std::string family;
  std::string style;
};

// Fontconfig's own full match for a pattern ("family:weight"): every installed font scored
// against it.
Face FontconfigMatch(const std::string& Pattern) {
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
      FcNameParse(reinterpret_cast<const FcChar8*>(Pattern.c_str())), &FcPatternDestroy);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
      FcFontMatch(nullptr, pattern.get(), &result), &FcPatternDestroy);
  FcChar8* family = nullptr;
  FcChar8* style = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
      FcPatternGetString(match.get(), FC_STYLE, 0, &style) != FcResultMatch) {
    return {};
  }
  return {reinterpret_cast<const char*>(family), reinterpret_cast<const char*>(style)};
}

std::string PatternOf(const char* Family, const char* Weight) {
  return std::string(Family) + ":weight=" + Weight;
}

// Fontconfig's matches as the system's fonts give them, taken before the families are
// resolved: the names the resolution adds would be found by fontconfig's match too.
std::map<std::string, Face>& MatchesBeforeResolving() {
  static std::map<std::string, Face> matches;
  return matches;
}

// The face a font resolved to, without the foundry the toolkit names where several make it.
Face ResolvedFace(const QFont& Font) {
  QFontInfo const info(Font);
  QString family = info.family();
  qsizetype const foundry = family.indexOf(QLatin1String(" ["));
  if (foundry >= 0) family.truncate(foundry);
  return {family.toStdString(), info.styleName().toStdString()};
}

// Each weight of a missing family resolves to the face fontconfig matches for it: the matched
// family's own face of that weight, not another face of the family made to look like it.
TEST(FontFamily, AMissingFamilyBecomesANameOfTheFamilyFontconfigMatches) {
  for (const char* family : MissingFamilies) {
    for (const auto& weight : Weights) {
      std::string const row = PatternOf(family, weight.name);
      QFont font(QString::fromLatin1(family));
      font.setBold(weight.bold);
      EXPECT_EQ(font.family().toStdString(), family);
      Face const resolved = ResolvedFace(font);
      Face const matched = MatchesBeforeResolving().at(row);
      EXPECT_EQ(resolved.family, matched.family) << row;
      EXPECT_EQ(resolved.style, matched.style) << row;
      // Found as a name of that family rather than through the toolkit's fallback, which also
      // ends at fontconfig's match but sorts every font to get there.
      EXPECT_TRUE(QFontDatabase::hasFamily(font.family())) << row;
    }
  }
}

TEST(FontFamily, AnInstalledFamilyStaysItself) {
  std::string const installed = MatchesBeforeResolving().at(InstalledFamilyPattern).family;
  ASSERT_FALSE(installed.empty());
  EXPECT_EQ(ResolvedFace(QFont(QString::fromStdString(installed))).family, installed);
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* family : MissingFamilies) {
    for (const auto& weight : Weights) {
      MatchesBeforeResolving()[PatternOf(family, weight.name)] =
          FontconfigMatch(PatternOf(family, weight.name));
    }
  }
  MatchesBeforeResolving()[InstalledFamilyPattern] = FontconfigMatch(InstalledFamilyPattern);
  for (const char* family : MissingFamilies) {
    platform::ResolveMissingFamilyAsFontconfigDoes(QString::fromLatin1(family));
  }
  platform::ResolveMissingFamilyAsFontconfigDoes(
      QString::fromStdString(MatchesBeforeResolving().at(InstalledFamilyPattern).family));
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
