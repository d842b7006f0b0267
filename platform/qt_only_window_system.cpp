#include "platform/qt_only_window_system.h"

#include <optional>
#include <string_view>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

bool OnWayland() { return QGuiApplication::platformName() == QLatin1String("wayland"); }

// The native window's events that tell of a change of what it shows, by the change's name.
std::optional<std::string_view> ChangeNamed(QEvent::Type Type) {
  switch (Type) {
    case QEvent::Expose:
      return "expose";
    case QEvent::Move:
      return "move";
    case QEvent::Resize:
      return "resize";
    default:
      return std::nullopt;
  }
}

}  // namespace

QtOnlyWindowSystem::QtOnlyWindowSystem(QWidget& Window) : QtWindowSystem(Window) {}

RequestNumber QtOnlyWindowSystem::MoveOuterCorner(QPoint Place) {
  MoveThroughQt(Place);
  return 0;
}

RequestNumber QtOnlyWindowSystem::ResizeClient(QSize Size) {
  ResizeThroughQt(Size);
  return 0;
}

// Qt has kept a window of a fixed size at that size whatever the compositor configured: the
// limits go, and the window takes the size its state gives it on its screen (xdg-shell: a
// full-screen surface covers its output, a maximised one the work area).
void QtOnlyWindowSystem::TakeAnySize() {
  QWidget& window = Widget();
  window.setMinimumSize(0, 0);
  window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // Through the native window: the widget's own resize would take the state away.
  QWindow* const handle = window.windowHandle();
  QScreen const* const screen = window.screen();
  if (handle == nullptr || screen == nullptr) return;
  if (window.isFullScreen()) {
    handle->resize(screen->geometry().size());
  } else if (window.isMaximized()) {
    handle->resize(screen->availableGeometry().size());
  }
}

// The platform knows the frame it draws once it has made the window visible, within the first
// show (at its ShowToParent) and before the window system has asked for a first frame; the
// native window's events tell of its changes from then on.
bool QtOnlyWindowSystem::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == &Widget()) {
    if (Event->type() == QEvent::ShowToParent && !shown_) WatchNativeWindow();
  } else if (Watched == Widget().windowHandle()) {
    if (auto const change = ChangeNamed(Event->type())) Report(*change);
  }
  return QObject::eventFilter(Watched, Event);
}

// The first view goes out at once: the client size it leaves is asked for then, as a window of
// a fixed size asks for its own. Asked for as the first frame is drawn, a size of the window's
// own would go with the first configuration's geometry, which a compositor takes for a geometry
// outside the buffer.
void QtOnlyWindowSystem::WatchNativeWindow() {
  shown_ = true;
  if (QWindow* const handle = Widget().windowHandle()) {
    handle->installEventFilter(this);
    Report("shown");
  }
}

// The frame Qt's platform draws or is told of, and the window's place where the platform knows
// it (on Wayland the compositor keeps it to itself). On Wayland Qt's frame margins are those of
// the frame Qt draws itself; where it draws none, the compositor draws one of a size no client
// is told (server-side decorations), or nobody does (a full-screen window): the frame is
// unknown.
WindowView QtOnlyWindowSystem::View() {
  QWindow const& handle = *Widget().windowHandle();
  qreal const ratio = handle.devicePixelRatio();
  WindowView view;
  view.client =
      QRect((QPointF(handle.position()) * ratio).toPoint(), ScreenPixels(handle.size(), ratio));
  view.placeKnown = !OnWayland();
  view.viewable = handle.isExposed();
  QMargins const frame = handle.frameMargins();
  view.frameKnown = !OnWayland() || !frame.isNull();
  if (view.frameKnown) {
    view.reportedFrame = QMargins(qRound(frame.left() * ratio), qRound(frame.top() * ratio),
                                  qRound(frame.right() * ratio), qRound(frame.bottom() * ratio));
  }
  view.enlarged = (handle.windowStates() & (Qt::WindowFullScreen | Qt::WindowMaximized)) != 0;
  if (QScreen const* const screen = handle.screen())
    view.screen = ScreenPixels(screen->geometry().size(), ratio);
  return view;
}

}  // namespace platform
