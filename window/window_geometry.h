#pragma once

#include <QMargins>
#include <QMarginsF>
#include <QPoint>
#include <QPointF>
#include <QSize>

// The window's place and size in 96-dpi pixels (Qt's device-independent pixels): the outer
// corner and client width the form gives, the outer height of the current mode, and the frame
// the window system puts around the client area.
//
// The outer height is the mode's, unless the frame would leave the client area less than the
// mode needs; then it is just tall enough. With a 37-pixel caption bar, for example:
//   compact  (128, needs 97):  outer 134, client 97
//   expanded (208, needs 174): outer 211, client 174
// and with a 20 + 1 pixel frame nothing changes: outer 128, client 107.
class WindowGeometry {
 public:
  WindowGeometry(QPoint OuterPlace, int ClientWidth);

  // The frame as the window system reports it, in screen pixels, on a screen with
  // DevicePixelRatio screen pixels to the 96-dpi pixel.
  void SetFrame(QMargins ScreenFrame, qreal DevicePixelRatio);
  QMarginsF Frame() const { return frame_; }

  // The mode's outer height and the client height its controls need.
  void SetOuterHeight(int ModeHeight, int NeededClientHeight);

  // The outer height: the mode's, or the least that leaves the client area what it needs.
  int OuterHeight() const;
  QSize ClientSize() const;
  // Where the client area goes so that the outer corner is at its place.
  QPoint ClientPlace() const;

  // Once the window is framed, from where its client area is seen (SeenClientCorner) and was
  // asked to go (AskedClientPlace). Within a pixel of the place is at it: the rest is rounding
  // between 96-dpi and screen pixels, which no request can mend.
  bool AtItsPlace(QPointF SeenClientCorner) const;
  // Whether the window manager has placed the window as it takes a request: the client area
  // where it was asked to go, or the frame there. Anywhere else, it has yet to place it, or
  // places windows by its own rules.
  bool PlacedAsAsked(QPointF SeenClientCorner, QPoint AskedClientPlace) const;
  // Where to ask the client area to go so that the outer corner reaches its place, a step from
  // where it was asked to go: that serves both ways of taking a request.
  QPoint Correction(QPointF SeenClientCorner, QPoint AskedClientPlace) const;

 private:
  qreal VerticalFrame() const { return frame_.top() + frame_.bottom(); }
  QPointF OuterCorner(QPointF ClientCorner) const;

  QPoint place_;
  int clientWidth_;
  int modeHeight_ = 0;
  int neededClientHeight_ = 0;
  QMarginsF frame_;
};
