#include "platform/qt_window_system.h"

#include <memory>
#include <string_view>
#include <utility>

#include <QWidget>

#include "platform/qt_only_window_system.h"
#include "platform/x11_window.h"
#include "platform/x11_window_system.h"

namespace platform {

std::unique_ptr<QtWindowSystem> QtWindowSystem::Make(QWidget& Window) {
  if (std::unique_ptr<X11Window> x11 = X11Window::OnQtConnection()) {
    return std::make_unique<X11WindowSystem>(Window, std::move(x11));
  }
  return std::make_unique<QtOnlyWindowSystem>(Window);
}

QtWindowSystem::QtWindowSystem(QWidget& Window) : window_(Window) {
  window_.installEventFilter(this);
}

void QtWindowSystem::SendViewsTo(ViewSink Sink) { sink_ = std::move(Sink); }

qreal QtWindowSystem::DevicePixelRatio() const { return window_.devicePixelRatioF(); }

// Qt asks with NorthWest gravity as it creates the window on X.
void QtWindowSystem::MoveThroughQt(QPoint Place) { window_.move(Place); }

void QtWindowSystem::ResizeThroughQt(QSize Size) {
  window_.setFixedSize(Size);
  window_.resize(Size);
}

void QtWindowSystem::Report(std::string_view Change) {
  if (sink_) sink_(Change, View());
}

QSize QtWindowSystem::ScreenPixels(QSize Size, qreal Ratio) {
  return (QSizeF(Size) * Ratio).toSize();
}

}  // namespace platform
