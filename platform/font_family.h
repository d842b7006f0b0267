#pragma once

#include <QString>

namespace platform {

// Makes a font family that no installed font carries resolve as fontconfig resolves it.
// - needs: to run before the toolkit first matches a font, when it reads the fonts once;
// - does: fontconfig lists one face of the first installed family among its substitutes for
//   Family once more, with Family as another name, which the toolkit takes for an alias of the
//   whole family; the family a QFont reports stays the one asked for;
// - leaves to the toolkit's fallback: a family that is installed, or has no installed substitute;
// - why: else the toolkit sorts every installed font against the missing family (a cost that
//   grows with the fonts) each time it is first used for a script; its own substitutions do not
//   spare that sort, and add one for the substitute's fallbacks.
void ResolveMissingFamilyAsFontconfigDoes(const QString& Family);

}  // namespace platform
