#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QColor>

namespace platform {

class BackgroundStore;

// The colour of the desktop background, behind the window's client area, labels, flat buttons
// and strip: the solid colour the user set for the desktop and sees, as the running desktop's
// own store holds it, followed while the program runs.
// - Needs: the application object; its event loop brings the store's answers and changes.
// - Does: reads the store of the first desktop XDG_CURRENT_DESKTOP names that has one
//   (GSettings for GNOME, MATE and Cinnamon, xfconf on the session bus for Xfce, the files of
//   Plasma, LXQt and LXDE), and calls OnChange with each colour that differs from the last.
// - Fails: never. A desktop that holds no colour, or a picture over the whole desktop, or a
//   store missing, malformed or silent, gives the classic desktop blue; nothing waits for it.
class DesktopBackground {
 public:
  using ColourChange = std::function<void(QColor)>;

  explicit DesktopBackground(ColourChange OnChange);
  DesktopBackground(const DesktopBackground&) = delete;
  DesktopBackground& operator=(const DesktopBackground&) = delete;
  ~DesktopBackground();

  QColor Colour() const { return colour_; }

 private:
  void Take(std::optional<QColor> Solid);

  ColourChange onChange_;
  QColor colour_;
  std::unique_ptr<BackgroundStore> store_;
};

// The system's colour of text in windows.
QColor WindowTextColour();

}  // namespace platform
