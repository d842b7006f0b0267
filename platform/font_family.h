#pragma once

#include <QString>

namespace platform {

// Makes a font family that no installed font carries resolve, as fontconfig would resolve it,
// to the first family of fontconfig's substitutes for it that is installed: the family a
// QFont reports stays the one asked for. Without this the toolkit sorts every installed font
// against the missing family (a cost that grows with the number of fonts) each time it is
// first used for a script. A family that is installed, or that fontconfig gives no installed
// substitute for, is left to the toolkit's own fallback.
void ResolveMissingFamilyAsFontconfigDoes(const QString& Family);

}  // namespace platform
