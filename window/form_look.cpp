/*
 * Gives a window its fonts, colours and opacity in two stages. SetWindowFont sets the font that
 * the controls inherit; ApplyLook needs those controls to exist, since it finds them by name to
 * override their fonts. Colours go through the window's palette, where a follower object replaces
 * the background when the desktop's changes.
 */
#include "window/form_look.h"

#include <stdexcept>
#include <string>

#include <QPalette>

#include "platform/colours.h"
#include "platform/font_family.h"

namespace {

// The window lets a little of what lies behind it show through.
constexpr int AlphaBlendValue = 230;
constexpr double FullOpacity = 255.0;

QString FamilyName() {
  return QString::fromUtf8(FontFamily.data(), static_cast<qsizetype>(FontFamily.size()));
}

// Searches direct children only, so a control moved into a nested container counts as missing and
// throws.
QWidget& NamedControl(QWidget& Window, std::string_view Name) {
  QString const name = QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size()));
  auto* control = Window.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  if (control == nullptr) {
    throw std::logic_error("the form has no control named " + std::string(Name));
  }
  return *control;
}

void SetBackground(QWidget& Window, QColor Colour) {
  QPalette colours = Window.palette();
  colours.setColor(QPalette::Window, Colour);
  Window.setPalette(colours);
}

// The window's background follows the desktop's, as a system colour does; it goes with the
// window.
class DesktopBackgroundFollower : public QObject {
 public:
  explicit DesktopBackgroundFollower(QWidget& Window)
      : QObject(&Window),
        background_([&Window](QColor Colour) { SetBackground(Window, Colour); }) {}

  QColor Colour() const { return background_.Colour(); }

 private:
  platform::DesktopBackground background_;
};

void SetColours(QWidget& Window) {
  // The window owns the follower as its parent, so nothing deletes it here; each call adds
  // another.
  auto const* const follower = new DesktopBackgroundFollower(Window);
  QPalette colours = Window.palette();
  colours.setColor(QPalette::WindowText, platform::WindowTextColour());
  colours.setColor(QPalette::ButtonText, platform::WindowTextColour());
  Window.setPalette(colours);
  // Follows setPalette because the older copy in colours, applied later, would undo this
  // background.
  SetBackground(Window, follower->Colour());
  Window.setAutoFillBackground(true);
}

}  // namespace

QFont WindowFont(FontSpec Spec) {
  QFont font(FamilyName());
  font.setPixelSize(Spec.pixels);
  font.setBold(Spec.bold);
  return font;
}

void SetWindowFont(QWidget& Window) {
  platform::ResolveMissingFamilyAsFontconfigDoes(FamilyName());
  Window.setFont(WindowFont(RegularFont));
}

void ApplyLook(QWidget& Window) {
  SetColours(Window);
  // The double divisor matters: 230 / 255.0 is about 0.90, while integer division would give 0, an
  // invisible window.
  Window.setWindowOpacity(AlphaBlendValue / FullOpacity);
  for (const ControlFont& row : ControlFonts) {
    NamedControl(Window, row.control).setFont(WindowFont(row.font));
  }
}
