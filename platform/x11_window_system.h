#pragma once

#include <memory>
#include <optional>

#include <QAbstractNativeEventFilter>

#include "platform/qt_window_system.h"
#include "platform/x11_window.h"

namespace platform {

// The window system on X: through Qt until the native window exists, then through the X
// server's own requests (X11Window).
// Needs: a Qt application on X; Window outlives this.
// Reports: at the X server's events for the window and its frame window (X11Window), which
//   come from the first show on.
// Numbers: the X server's sequence numbers on Qt's connection (a move's, the one a view's event
//   followed); 0 for a request made through Qt.
class X11WindowSystem final : public QtWindowSystem, private QAbstractNativeEventFilter {
 public:
  X11WindowSystem(QWidget& Window, std::unique_ptr<X11Window> X11);
  ~X11WindowSystem() override;

  RequestNumber MoveOuterCorner(QPoint Place) override;
  RequestNumber ResizeClient(QSize Size) override;
  void TakeAnySize() override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;
  WindowView View() override;
  void FixQtLimitsAtAskedSize();

  std::unique_ptr<X11Window> x11_;
  // The client size asked for last, in 96-dpi pixels.
  std::optional<QSize> askedSize_;
};

}  // namespace platform
