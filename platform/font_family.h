#pragma once

#include <QString>

namespace platform {

// Makes a font family that no installed font carries resolve, as fontconfig would resolve it,
// to the first family of fontconfig's substitutes for it that is installed: fontconfig lists
// one face of that family once more for the application, with Family as another name, which
// the toolkit takes for an alias of the whole family. The family a QFont reports stays the one
// asked for. Without this the toolkit sorts every installed font against the missing family
// (a cost that grows with the number of fonts) each time it is first used for a script; the
// toolkit's own substitutions do not spare that sort, and add one for the substitute's
// fallbacks. A family that is installed, or that fontconfig gives no installed substitute for,
// is left to the toolkit's own fallback.
// The toolkit reads the fonts once, when a font is first matched: this must come before.
void ResolveMissingFamilyAsFontconfigDoes(const QString& Family);

}  // namespace platform
