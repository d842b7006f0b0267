#include "platform/qt_window_system.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/x11_window.h"

namespace platform {
namespace {

QSize ScreenPixels(QSize Size, qreal Ratio) { return (QSizeF(Size) * Ratio).toSize(); }

bool OnWayland() { return QGuiApplication::platformName() == QLatin1String("wayland"); }

// Where a step of the window system applies: on X, or off it (Wayland).
enum class Side { X, OffX };

// When it applies: at the first show, or once the native window exists.
enum class Moment { FirstShow, NativeWindow };

}  // namespace

// A step the window system takes at one of the window's own events.
struct QtWindowSystem::Step {
  QEvent::Type event;
  Side side;
  Moment moment;
  void (QtWindowSystem::*take)();
};

QtWindowSystem::QtWindowSystem(QWidget& Window, ViewSink Sink)
    : window_(Window), sink_(std::move(Sink)), x11_(X11Window::OnQtConnection()) {
  if (x11_) QCoreApplication::instance()->installNativeEventFilter(this);
  window_.installEventFilter(this);
}

QtWindowSystem::~QtWindowSystem() {
  if (x11_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Before the native window exists, Qt's frame-inclusive position: it asks with NorthWest gravity
// as it creates the window. After, the request is the X server's own, a position alone, which the
// window manager takes by the gravity Qt gave: Qt would send it with a size and a place of its
// own reckoning. Only the X server's own request has a number.
RequestNumber QtWindowSystem::MoveOuterCorner(QPoint Place) {
  if (!x11_ || window_.internalWinId() == 0) {
    window_.move(Place);
    return 0;
  }
  QPoint const screen = (QPointF(Place) * DevicePixelRatio()).toPoint();
  return x11_->MoveCorner(screen);
}

// Before the native window exists, the fixed size Qt creates it with. After, on X, a size alone
// in the X server's own request, so that the window manager keeps the corner by the window's
// gravity (Qt would send a place with it), the new fixed size told to the window manager first.
RequestNumber QtWindowSystem::ResizeClient(QSize Size) {
  askedSize_ = Size;
  if (!x11_ || window_.internalWinId() == 0) {
    window_.setFixedSize(Size);
    window_.resize(Size);
    return 0;
  }
  return x11_->Resize(ScreenPixels(Size, DevicePixelRatio()));
}

// On X the window takes every size the X server gives it as it is, and the window manager keeps
// the hints it was told. Off X, Qt has kept a window of a fixed size at that size whatever the
// compositor configured: the limits go, and the window takes the size its state gives it on its
// screen (xdg-shell: a full-screen surface covers its output, a maximised one the work area).
void QtWindowSystem::TakeAnySize() {
  askedSize_.reset();
  if (x11_) return;
  window_.setMinimumSize(0, 0);
  window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // Through the native window: the widget's own resize would take the state away.
  QWindow* const handle = window_.windowHandle();
  QScreen const* const screen = window_.screen();
  if (handle == nullptr || screen == nullptr) return;
  if (window_.isFullScreen()) {
    handle->resize(screen->geometry().size());
  } else if (window_.isMaximized()) {
    handle->resize(screen->availableGeometry().size());
  }
}

// Once Qt has taken the size asked for from the X server, Qt's own limits follow, so that the
// hints Qt writes of itself hold that size too; a size the window manager chose is never made
// the window's own. From screen pixels back to 96-dpi pixels, at a scale of 1 or more, the size
// Qt takes is the size asked for, to the pixel.
void QtWindowSystem::FollowAskedSize() {
  QSize const taken = window_.size();
  if (taken != askedSize_) return;
  if (window_.minimumSize() != taken || window_.maximumSize() != taken) window_.setFixedSize(taken);
}

qreal QtWindowSystem::DevicePixelRatio() const { return window_.devicePixelRatioF(); }

// The native window exists from the show on, before it is mapped: on X the frame report is asked
// for then.
void QtWindowSystem::BeforeFirstMap() { x11_->Follow(window_.winId()); }

// Off X the platform knows the frame it draws once it has made the window visible, within the show
// and before the window system has asked for a first frame: the client size it leaves is asked
// for then, as a window of a fixed size asks for its own. Asked for as the first frame is drawn, a
// size of the window's own would go with the first configuration's geometry, which a compositor
// takes for a geometry outside the buffer. From then on Qt tells of the window's changes.
void QtWindowSystem::BeforeFirstFrame() {
  if (QWindow* const handle = window_.windowHandle()) {
    handle->installEventFilter(this);
    Report("shown");
  }
}

// The window's own events, each a step on one side at one moment; at most one step an event.
// Off X, the native window's events tell of its changes from the first show on.
bool QtWindowSystem::eventFilter(QObject* Watched, QEvent* Event) {
  static constexpr Step Steps[] = {
      {QEvent::Show, Side::X, Moment::FirstShow, &QtWindowSystem::BeforeFirstMap},
      {QEvent::ShowToParent, Side::OffX, Moment::FirstShow, &QtWindowSystem::BeforeFirstFrame},
      {QEvent::Resize, Side::X, Moment::NativeWindow, &QtWindowSystem::FollowAskedSize},
  };
  static constexpr std::pair<QEvent::Type, std::string_view> NativeWindowChanges[] = {
      {QEvent::Expose, "expose"},
      {QEvent::Move, "move"},
      {QEvent::Resize, "resize"},
  };
  if (Watched == &window_) {
    const auto* const step = std::ranges::find_if(Steps, [&](const Step& Candidate) {
      return Candidate.event == Event->type() && Applies(Candidate);
    });
    if (step != std::ranges::end(Steps)) {
      if (step->moment == Moment::FirstShow) shown_ = true;
      (this->*step->take)();
    }
  } else if (Watched == window_.windowHandle()) {
    const auto* const change = std::ranges::find(NativeWindowChanges, Event->type(),
                                                 &std::pair<QEvent::Type, std::string_view>::first);
    if (change != std::ranges::end(NativeWindowChanges)) Report(change->second);
  }
  return QObject::eventFilter(Watched, Event);
}

bool QtWindowSystem::Applies(const Step& Candidate) const {
  if ((Candidate.side == Side::X) != (x11_ != nullptr)) return false;
  switch (Candidate.moment) {
    case Moment::FirstShow:
      return !shown_;
    case Moment::NativeWindow:
      return window_.internalWinId() != 0;
  }
  return false;
}

bool QtWindowSystem::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) {
  if (EventType != "xcb_generic_event_t") return false;
  if (auto const change = x11_->ChangeIn(Message)) Report(*change);
  return false;
}

void QtWindowSystem::Report(std::string_view Change) {
  sink_(Change, x11_ ? x11_->View() : ViewFromQt());
}

// Off X: the frame Qt's platform draws or is told of, and the window's place where the platform
// knows it (on Wayland the compositor keeps it to itself). On Wayland Qt's frame margins are
// those of the frame Qt draws itself; where it draws none, the compositor draws one of a size
// no client is told (server-side decorations), or nobody does (a full-screen window): the frame
// is unknown.
WindowView QtWindowSystem::ViewFromQt() const {
  QWindow const& handle = *window_.windowHandle();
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
