#pragma once

#include <optional>

#include <QMargins>
#include <QMarginsF>
#include <QPoint>
#include <QSize>

#include "platform/window_system.h"

// The window's place and size, in 96-dpi pixels (Qt's device-independent pixels): the outer
// corner the form gives, asked for in the window system's own terms before the first map, the
// client width, and the outer height of the current mode.
//
// The outer height is the mode's, unless the frame would leave the client area less than the
// mode needs; then it is just tall enough. With a 37-pixel caption bar, for example:
//   compact  (128, needs 97):  outer 134, client 97
//   expanded (208, needs 174): outer 211, client 174
// and with a 20 + 1 pixel frame nothing changes: outer 128, client 107.
//
// Where the frame is unknown (a compositor that draws it and keeps its size to itself), the
// client area is what the mode needs and the outer height the mode's: no frame drawn around the
// window can then leave an empty strip in it.
//
// The frame is taken as it arrives, from what the window system shows; the window manager keeps
// the corner where it was asked (NorthWest gravity) as the client area changes height. The place
// is asked for again at most once, and only where the window manager put the client area at the
// place with the frame outside it; whatever it makes of that request, the window ends no
// further off than the first request put it. A window placed anywhere else (by the window
// manager's rules, on its way to the place, or by the user) keeps its place.
class WindowPlacement {
 public:
  WindowPlacement(platform::WindowSystem& System, QPoint OuterPlace, int ClientWidth);

  // Asks for the outer corner at its place: before the first map, so that the window manager
  // places the window there as it maps it.
  void PlaceBeforeFirstMap();

  // The mode's outer height and the client height its controls need.
  void SetOuterHeight(int ModeHeight, int NeededClientHeight);

  // The outer height: the mode's, or the least that leaves the client area what it needs; the
  // mode's where the frame is unknown.
  int OuterHeight() const;
  QSize ClientSize() const;

  // What the window system shows now: a new frame gives the client height, and a place off by
  // what the view explains is corrected, once.
  void Observe(const platform::WindowView& View);

 private:
  std::optional<QMargins> FrameIn(const platform::WindowView& View) const;
  void SettlePlace(const platform::WindowView& View, QMargins Frame);
  void AskForClientSize();
  qreal VerticalFrame() const { return frame_.top() + frame_.bottom(); }

  platform::WindowSystem& system_;
  QPoint place_;
  int clientWidth_;
  int modeHeight_ = 0;
  int neededClientHeight_ = 0;
  QMarginsF frame_;
  // False while the window system shows a frame of a size it keeps to itself.
  bool frameKnown_ = true;
  // Once the window is seen at its place, or corrected, its place is never asked for again.
  bool placeSettled_ = false;
};
