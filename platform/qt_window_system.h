#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <QObject>
#include <QPoint>
#include <QSize>

#include "platform/window_system.h"

class QWidget;

namespace platform {

// The window system under a top-level widget, one kind for each kind of display Qt runs on:
// the X server, asked directly once the native window exists (X11WindowSystem), or Qt alone,
// on Wayland and every other platform (QtOnlyWindowSystem). What both do through Qt is here.
// Reports: what the window system shows, with the change's name, to the sink, from the first
//   show on (each kind says at which changes).
// Waits: never to send; on X, for the X server where X11Window says so.
class QtWindowSystem : public QObject, public WindowSystem {
 public:
  using ViewSink = std::function<void(std::string_view Change, const WindowView& View)>;

  // Needs: a Qt application; Window outlives the result.
  // Does: the window system of the display Qt runs on, chosen once: X where Qt's connection is
  //   to an X server, Qt alone elsewhere.
  static std::unique_ptr<QtWindowSystem> Make(QWidget& Window);

  // Needs: the window not shown yet. Does: hands every view from now on to Sink; a view shown
  // before any sink is given goes nowhere.
  void SendViewsTo(ViewSink Sink);

  qreal DevicePixelRatio() const final;

 protected:
  // Does: follows Window's own events (eventFilter).
  explicit QtWindowSystem(QWidget& Window);

  QWidget& Widget() const { return window_; }
  // Qt's own requests, which go with the native window as Qt makes it: the outer corner as the
  // frame-inclusive position, the client size as the widget's fixed size.
  void MoveThroughQt(QPoint Place);
  void ResizeThroughQt(QSize Size);
  // Hands what the window system shows now to the sink, as shown at Change.
  void Report(std::string_view Change);
  static QSize ScreenPixels(QSize Size, qreal Ratio);

 private:
  virtual WindowView View() = 0;

  QWidget& window_;
  ViewSink sink_;
};

}  // namespace platform
