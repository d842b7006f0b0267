#pragma once

#include "platform/qt_window_system.h"

namespace platform {

// The window system off X (Wayland, and any other platform Qt runs on): every request through
// Qt, and what the window shows as Qt's native window tells it.
// Needs: a Qt application; Window outlives this.
// Reports: at the first show, once the platform knows its frame, and at the native window's own
//   events from then on (exposed, moved, resized).
// Numbers: none; every view follows every request.
class QtOnlyWindowSystem final : public QtWindowSystem {
 public:
  explicit QtOnlyWindowSystem(QWidget& Window);

  RequestNumber MoveOuterCorner(QPoint Place) override;
  RequestNumber ResizeClient(QSize Size) override;
  void TakeAnySize() override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void WatchNativeWindow();
  WindowView View() override;

  bool shown_ = false;
};

}  // namespace platform
