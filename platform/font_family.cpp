#include "platform/font_family.h"

#include <memory>

#include <QFontDatabase>
#include <QStringList>
#include <qpa/qplatformfontdatabase.h>

#include <fontconfig/fontconfig.h>

namespace platform {
namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// The families fontconfig tries for Family, in the order its match prefers them: those bound
// strongly (the family itself and its aliases) before those bound weakly (the generic family
// it belongs to and that family's preferred members), each in the order the user's
// configuration gives. Substitution only rewrites the pattern; it does not look at the
// installed fonts.
QStringList FontconfigSubstitutes(const QString& Family) {
  Pattern pattern(FcPatternCreate(), &FcPatternDestroy);
  if (!pattern) return {};
  QByteArray const name = Family.toUtf8();
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  QStringList strong;
  QStringList weak;
  FcPatternIter families;
  if (!FcPatternFindIter(pattern.get(), &families, FC_FAMILY)) return {};
  for (int index = 0; index < FcPatternIterValueCount(pattern.get(), &families); ++index) {
    FcValue value;
    FcValueBinding binding = FcValueBindingWeak;
    if (FcPatternIterGetValue(pattern.get(), &families, index, &value, &binding) != FcResultMatch ||
        value.type != FcTypeString) {
      continue;
    }
    QString const substitute = QString::fromUtf8(reinterpret_cast<const char*>(value.u.s));
    (binding == FcValueBindingWeak ? weak : strong) << substitute;
  }
  return strong + weak;
}

// The installed families by name alone: the toolkit lists a family that more than one
// foundry makes once for each, as "Family [Foundry]".
QStringList InstalledFamilies() {
  QStringList families = QFontDatabase::families();
  for (QString& family : families) {
    qsizetype const foundry = family.indexOf(QLatin1String(" ["));
    if (foundry >= 0) family.truncate(foundry);
  }
  return families;
}

}  // namespace

void ResolveMissingFamilyAsFontconfigDoes(const QString& Family) {
  QStringList const installed = InstalledFamilies();
  if (installed.contains(Family, Qt::CaseInsensitive)) return;
  for (const QString& substitute : FontconfigSubstitutes(Family)) {
    if (installed.contains(substitute, Qt::CaseInsensitive)) {
      const QString& alias = Family;  // the name asked for becomes another name of the substitute
      QPlatformFontDatabase::registerAliasToFontFamily(substitute, alias);
      return;
    }
  }
}

}  // namespace platform
