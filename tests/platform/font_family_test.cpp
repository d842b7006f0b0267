// A font family no installed font carries resolves to the faces fontconfig matches for it,
// under its own name, and a QFont keeps reporting the family it asked for. The families are
// resolved before the toolkit reads the fonts, as the program does, and so in a process of
// their own.
#include "platform/font_family.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QString>
#include <gtest/gtest.h>

#include "scoped_environment.h"
#include "temporary_folder.h"

#include <fontconfig/fontconfig.h>

namespace {

// The window's own family, and families that fontconfig's rules send to other generic
// families (a serif and a fixed-pitch one), none of them installed here.
const char* const MissingFamilies[] = {"MS Sans Serif", "Times New Roman", "Courier New"};
const char* const InstalledFamilyPattern = "sans-serif";
const char* const OtherInstalledFamilyPattern = "monospace";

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

// ---- Under a configuration of the test's own -------------------------------------------

using Config = std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)>;

std::string Text(const FcChar8* Value) { return reinterpret_cast<const char*>(Value); }

// Each folder the configuration in force lists, of one kind, as elements of a configuration.
std::string FolderElements(FcStrList* Folders, const char* Element) {
  std::string elements;
  while (FcChar8* const folder = FcStrListNext(Folders)) {
    elements += std::string("  <") + Element + ">" + Text(folder) + "</" + Element + ">\n";
  }
  FcStrListDone(Folders);
  return elements;
}

// An edit of the family list that puts Family where Mode says, bound as Binding says.
std::string FamilyEdit(const char* Mode, const char* Binding, const std::string& Family) {
  return std::string(R"(    <edit name="family" mode=")") + Mode + R"(" binding=")" + Binding +
         R"("><string>)" + Family + "</string></edit>\n";
}

// A configuration with the system's font and cache folders and one rule for Family: it binds
// Strong to it strongly, after it, and Weak weakly, first of all or last.
std::string ConfigurationText(const char* Family, const std::string& Strong,
                              const std::string& Weak, bool WeakFirst) {
  FcConfig* const system = FcConfigGetCurrent();
  return std::string(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
)") + FolderElements(FcConfigGetFontDirs(system), "dir") +
         FolderElements(FcConfigGetCacheDirs(system), "cachedir") +
         R"(  <match target="pattern">
    <test name="family"><string>)" +
         Family + "</string></test>\n" + FamilyEdit("append", "strong", Strong) +
         FamilyEdit(WeakFirst ? "prepend_first" : "append_last", "weak", Weak) +
         "  </match>\n</fontconfig>\n";
}

// The configuration FONTCONFIG_FILE names, made the one in force while it lives; the system's
// is put back when it goes.
class PrivateConfiguration {
 public:
  explicit PrivateConfiguration(const std::string& Text) {
    WriteFile(file_, Text);
    ScopedEnvironment const named("FONTCONFIG_FILE", file_);
    config_.reset(FcInitLoadConfigAndFonts());
    if (config_) FcConfigSetCurrent(config_.get());
  }
  ~PrivateConfiguration() { FcConfigSetCurrent(system_.get()); }
  PrivateConfiguration(const PrivateConfiguration&) = delete;
  PrivateConfiguration& operator=(const PrivateConfiguration&) = delete;

  bool Loaded() const { return config_ != nullptr; }

 private:
  Config system_{FcConfigReference(nullptr), &FcConfigDestroy};
  TemporaryFolder folder_;
  std::string file_ = folder_ / "fonts.conf";
  Config config_{nullptr, &FcConfigDestroy};
};

// The family of the face the application's fonts list under Family as one more name: the
// family the toolkit gives Family's fonts; empty where there is none.
std::string ResolvedFamily(const char* Family) {
  FcFontSet* const application = FcConfigGetFonts(nullptr, FcSetApplication);
  for (int index = 0; application != nullptr && index < application->nfont; ++index) {
    FcChar8* name = nullptr;
    for (int n = 0;
         FcPatternGetString(application->fonts[index], FC_FAMILY, n, &name) == FcResultMatch; ++n) {
      if (n > 0 && Text(name) == Family) {
        FcPatternGetString(application->fonts[index], FC_FAMILY, 0, &name);
        return Text(name);
      }
    }
  }
  return {};
}

// A missing family that the configuration binds an installed family to strongly and another
// weakly resolves to the strong one, wherever the weak one stands in the list, as fontconfig's
// own match does; the two installed families each take either part.
TEST(FontFamily, AStrongAliasGoesBeforeAWeakDefault) {
  std::string const first = MatchesBeforeResolving().at(InstalledFamilyPattern).family;
  std::string const second = MatchesBeforeResolving().at(OtherInstalledFamilyPattern).family;
  if (first.empty() || first == second) GTEST_SKIP() << "no two installed families";
  const char* const family = MissingFamilies[0];
  const struct {
    const std::string& strong;
    const std::string& weak;
    bool weakFirst;
  } rows[] = {
      {first, second, false}, {first, second, true}, {second, first, false}, {second, first, true}};
  for (const auto& row : rows) {
    std::string const where =
        "strong " + row.strong + ", weak " + row.weak + (row.weakFirst ? " first" : " last");
    PrivateConfiguration const configuration(
        ConfigurationText(family, row.strong, row.weak, row.weakFirst));
    ASSERT_TRUE(configuration.Loaded()) << where;
    EXPECT_EQ(FontconfigMatch(family).family, row.strong) << where << ": fontconfig's match";
    platform::ResolveMissingFamilyAsFontconfigDoes(QString::fromLatin1(family));
    EXPECT_EQ(ResolvedFamily(family), row.strong) << where;
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* family : MissingFamilies) {
    for (const auto& weight : Weights) {
      MatchesBeforeResolving()[PatternOf(family, weight.name)] =
          FontconfigMatch(PatternOf(family, weight.name));
    }
  }
  for (const char* installed : {InstalledFamilyPattern, OtherInstalledFamilyPattern}) {
    MatchesBeforeResolving()[installed] = FontconfigMatch(installed);
  }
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
