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
// through Qt until the native window exists (the outer corner as Qt's frame-inclusive position,
// NorthWest gravity on X; the client size as the widget's fixed size), and on X as the X
// server's own requests after. What the window system shows is read whenever it tells of a
// change, and handed with the change's name to the given sink: on X, at the X server's events
// for the window and its frame window (mapped, reparented, configured, a new frame report);
// elsewhere at the show, once the platform knows its frame, and at Qt's own (exposed, moved,
// resized).
//
// On X the GUI thread waits for the X server here: three times at the show, for the atoms of
// the window manager's standards (asked for as this starts, so that the answer is there by
// then), for the screen the window is on and for the features the window manager names; once
// for each size asked for after the show, for the hints Qt wrote; once for each of those
// events, for everything the view shows, asked for all together before any answer is read;
// and, at a reparenting, once for each level of the window tree up to the new frame window.
//
// Requests are sent without waiting for anything.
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
  void FollowAskedSize();
  WindowView ViewFromQt() const;

  struct X11;
  QWidget& window_;
  ViewSink sink_;
  // The X server's side, where the window is on X.
  std::unique_ptr<X11> x11_;
  bool shown_ = false;
  // The client size asked for last, in 96-dpi pixels.
  std::optional<QSize> askedSize_;
};

}  // namespace platform
