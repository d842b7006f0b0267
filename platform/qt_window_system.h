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

// The window system under a top-level widget, as Qt and the X server show it. Requests go
// through Qt: the outer corner as Qt's frame-inclusive position (NorthWest gravity on X), the
// client size as the widget's fixed size. What the window system shows is read whenever it tells
// of a change, and handed with the change's name to the given sink: on X, at the X server's
// events for the window and its frame window (mapped, reparented, configured, a new frame
// report); elsewhere at the show, once the platform knows its frame, and at Qt's own (exposed,
// moved, resized). Requests are sent without waiting for an answer; but on X each of those
// events is read with round trips that the GUI thread waits for: the window tree up to the
// frame (one a level), the frame report, the window's state, and its geometry and place.
class QtWindowSystem final : public QObject,
                             public WindowSystem,
                             private QAbstractNativeEventFilter {
 public:
  using ViewSink = std::function<void(std::string_view Change, const WindowView& View)>;

  QtWindowSystem(QWidget& Window, ViewSink Sink);
  ~QtWindowSystem() override;

  void MoveOuterCorner(QPoint Place) override;
  void ResizeClient(QSize Size) override;
  qreal DevicePixelRatio() const override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;
  void BeforeFirstMap();
  void BeforeFirstFrame();
  void Report(std::string_view Change);
  void PinTakenSize();
  WindowView ViewFromQt() const;

  struct X11;
  QWidget& window_;
  ViewSink sink_;
  // The X server's side, where the window is on X.
  std::unique_ptr<X11> x11_;
  bool shown_ = false;
  // The client size asked of the X server, until Qt has taken it.
  std::optional<QSize> pendingSize_;
};

}  // namespace platform
