#pragma once

#include <QColor>

namespace platform {

// The colour of the desktop background, behind the window's client area, labels, flat
// buttons and strip.
QColor DesktopColour();

// The system's colour of text in windows.
QColor WindowTextColour();

}  // namespace platform
