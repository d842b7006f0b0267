#include "platform/font_family.h"

#include <memory>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

namespace platform {
namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// fontconfig makes the application's font set when a file is first added to it, even one it
// cannot read; it has no other way to ask for the set.
constexpr const char* NoFile = "";

const FcChar8* FontconfigString(const std::string& Text) {
  return reinterpret_cast<const FcChar8*>(Text.c_str());
}

// The families fontconfig tries for Family, in the order its match prefers them: those bound
// strongly (the family itself and its aliases) before those bound weakly (the generic family
// it belongs to and that family's preferred members), each in the order the user's
// configuration gives. Substitution only rewrites the pattern; it does not look at the
// installed fonts.
std::vector<std::string> FontconfigSubstitutes(const std::string& Family) {
  Pattern pattern(FcPatternCreate(), &FcPatternDestroy);
  if (!pattern) return {};
  FcPatternAddString(pattern.get(), FC_FAMILY, FontconfigString(Family));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  std::vector<std::string> strong;
  std::vector<std::string> weak;
  FcPatternIter families;
  if (!FcPatternFindIter(pattern.get(), &families, FC_FAMILY)) return {};
  for (int index = 0; index < FcPatternIterValueCount(pattern.get(), &families); ++index) {
    FcValue value;
    FcValueBinding binding = FcValueBindingWeak;
    if (FcPatternIterGetValue(pattern.get(), &families, index, &value, &binding) != FcResultMatch ||
        value.type != FcTypeString) {
      continue;
    }
    (binding == FcValueBindingWeak ? weak : strong)
        .emplace_back(reinterpret_cast<const char*>(value.u.s));
  }
  strong.insert(strong.end(), weak.begin(), weak.end());
  return strong;
}

// Whether Face carries Family among its names; with FirstOnly, as the first of them, which
// is the family the toolkit files the face under (the others become that family's aliases).
bool FaceNamed(const FcPattern* Face, const std::string& Family, bool FirstOnly) {
  FcChar8* name = nullptr;
  for (int index = 0; FcPatternGetString(Face, FC_FAMILY, index, &name) == FcResultMatch; ++index) {
    if (FcStrCmpIgnoreCase(name, FontconfigString(Family)) == 0) return true;
    if (FirstOnly) return false;
  }
  return false;
}

const FcPattern* FirstFaceNamed(const FcFontSet& Installed, const std::string& Family,
                                bool FirstOnly) {
  for (int index = 0; index < Installed.nfont; ++index) {
    if (FaceNamed(Installed.fonts[index], Family, FirstOnly)) return Installed.fonts[index];
  }
  return nullptr;
}

FcFontSet* ApplicationFonts() {
  if (FcFontSet* const fonts = FcConfigGetFonts(nullptr, FcSetApplication)) return fonts;
  FcConfigAppFontAddFile(nullptr, FontconfigString(NoFile));
  return FcConfigGetFonts(nullptr, FcSetApplication);
}

// Lists Face once more among the application's fonts, with Family as one more name: the
// toolkit, reading the fonts, takes it for another name of the face's family, all its faces.
void AddName(const FcPattern& Face, const std::string& Family) {
  FcFontSet* const application = ApplicationFonts();
  if (application == nullptr) return;
  FcPattern* const named = FcPatternDuplicate(&Face);
  if (named == nullptr) return;
  FcPatternAddString(named, FC_FAMILY, FontconfigString(Family));
  if (!FcFontSetAdd(application, named)) FcPatternDestroy(named);
}

}  // namespace

void ResolveMissingFamilyAsFontconfigDoes(const QString& Family) {
  FcFontSet* const installed = FcConfigGetFonts(nullptr, FcSetSystem);
  std::string const family = Family.toStdString();
  if (installed == nullptr || FirstFaceNamed(*installed, family, false) != nullptr) return;
  for (const std::string& substitute : FontconfigSubstitutes(family)) {
    if (const FcPattern* const face = FirstFaceNamed(*installed, substitute, true)) {
      AddName(*face, family);
      return;
    }
  }
}

}  // namespace platform
