#include "platform/colours.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

QColor DesktopColour() {
  // Qt offers no desktop background colour on any Linux platform: the classic desktop
  // blue stands for it.
  constexpr QRgb ClassicDesktopBlue = 0x3A6EA5;
  return QColor::fromRgb(ClassicDesktopBlue);
}

QColor WindowTextColour() { return QGuiApplication::palette().color(QPalette::WindowText); }

}  // namespace platform
