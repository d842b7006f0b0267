#include "platform/x11_window_system.h"

#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace platform {

X11WindowSystem::X11WindowSystem(QWidget& Window, std::unique_ptr<X11Window> X11)
    : QtWindowSystem(Window), x11_(std::move(X11)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowSystem::~X11WindowSystem() { QCoreApplication::instance()->removeNativeEventFilter(this); }

// Before the native window exists, Qt's frame-inclusive position. After, the request is the X
// server's own, a position alone, which the window manager takes by the gravity Qt gave: Qt
// would send it with a size and a place of its own reckoning. Only the X server's own request
// has a number.
RequestNumber X11WindowSystem::MoveOuterCorner(QPoint Place) {
  if (Widget().internalWinId() == 0) {
    MoveThroughQt(Place);
    return 0;
  }
  QPoint const screen = (QPointF(Place) * DevicePixelRatio()).toPoint();
  return x11_->MoveCorner(screen);
}

// Before the native window exists, the fixed size Qt creates it with. After, a size alone in
// the X server's own request, so that the window manager keeps the corner by the window's
// gravity (Qt would send a place with it), the new fixed size told to the window manager first.
RequestNumber X11WindowSystem::ResizeClient(QSize Size) {
  askedSize_ = Size;
  if (Widget().internalWinId() == 0) {
    ResizeThroughQt(Size);
    return 0;
  }
  return x11_->Resize(ScreenPixels(Size, DevicePixelRatio()));
}

// The window takes every size the X server gives it as it is, and the window manager keeps the
// hints it was told.
void X11WindowSystem::TakeAnySize() { askedSize_.reset(); }

// At the first show the native window exists, not yet mapped: it is followed from then on, and
// the frame report asked for. Each resize Qt takes, once the native window exists, may be the
// size asked for.
bool X11WindowSystem::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::Show:
      if (!x11_->Following()) x11_->Follow(Widget().winId());
      break;
    case QEvent::Resize:
      if (Widget().internalWinId() != 0) FixQtLimitsAtAskedSize();
      break;
    default:
      break;
  }
  return QObject::eventFilter(Watched, Event);
}

// Once Qt has taken the size asked for from the X server, Qt's own limits follow, so that the
// hints Qt writes of itself hold that size too; a size the window manager chose is never made
// the window's own. From screen pixels back to 96-dpi pixels, at a scale of 1 or more, the size
// Qt takes is the size asked for, to the pixel.
void X11WindowSystem::FixQtLimitsAtAskedSize() {
  QSize const taken = Widget().size();
  if (taken != askedSize_) return;
  if (Widget().minimumSize() != taken || Widget().maximumSize() != taken) {
    Widget().setFixedSize(taken);
  }
}

bool X11WindowSystem::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) {
  if (EventType != "xcb_generic_event_t") return false;
  if (auto const change = x11_->ChangeIn(Message)) Report(*change);
  return false;
}

WindowView X11WindowSystem::View() { return x11_->View(); }

}  // namespace platform
