#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <QAbstractNativeEventFilter>
#include <QObject>

#include "platform/window_system.h"

class QWidget;

namespace platform {

class X11Window;

// The window system under a top-level widget, as Qt and the X server show it.
// Needs: a Qt application; Window outlives this.
// Does: asks through Qt until the native window exists (the outer corner as Qt's
//   frame-inclusive position, NorthWest gravity on X; the client size as the widget's fixed
//   size), and on X through the X server's own requests after (X11Window).
// Reports: what the window system shows, with the change's name, to Sink, never before the
//   first show: on X at the X server's events for the window and its frame window (X11Window);
//   elsewhere at the show, once the platform knows its frame, and at Qt's own (exposed, moved,
//   resized).
// Waits: never to send; on X, for the X server where X11Window says so.
// Numbers: on X, the X server's sequence numbers on Qt's connection (a move's, the one a view's
//   event followed); elsewhere none: every view follows every request.
class QtWindowSystem final : public QObject,
                             public WindowSystem,
                             private QAbstractNativeEventFilter {
 public:
  using ViewSink = std::function<void(std::string_view Change, const WindowView& View)>;

  QtWindowSystem(QWidget& Window, ViewSink Sink);
  ~QtWindowSystem() override;

  RequestNumber MoveOuterCorner(QPoint Place) override;
  RequestNumber ResizeClient(QSize Size) override;
  void TakeAnySize() override;
  qreal DevicePixelRatio() const override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;
  void BeforeFirstMap();
  void BeforeFirstFrame();
  void Report(std::string_view Change);
  void FollowAskedSize();
  WindowView ViewFromQt() const;

  struct Step;
  bool Applies(const Step& Candidate) const;

  QWidget& window_;
  ViewSink sink_;
  // The X server's side, where the window is on X.
  std::unique_ptr<X11Window> x11_;
  bool shown_ = false;
  // The client size asked for last, in 96-dpi pixels.
  std::optional<QSize> askedSize_;
};

}  // namespace platform
