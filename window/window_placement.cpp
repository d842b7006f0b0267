#include "window/window_placement.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames divided by a fractional scale carry rounding noise in their last bits; a height a
// whisker over a whole pixel is that pixel.
constexpr qreal RoundingNoise = 1e-6;

// Within a screen pixel is at a place: the rest is rounding between 96-dpi and screen pixels,
// which no request can mend.
bool WithinAPixel(QPointF Seen, QPointF Expected) {
  return std::abs(Seen.x() - Expected.x()) <= 1 && std::abs(Seen.y() - Expected.y()) <= 1;
}

bool Surrounds(QMargins Frame) {
  return Frame.left() >= 0 && Frame.top() >= 0 && Frame.right() >= 0 && Frame.bottom() >= 0;
}

// A frame no wider or taller than the screen, around the window.
bool OfSaneSize(QMargins Frame, QSize Screen) {
  return Surrounds(Frame) && Frame.left() + Frame.right() <= Screen.width() &&
         Frame.top() + Frame.bottom() <= Screen.height();
}

// The frame window with its X border: what the screen shows of it.
QRect WithBorder(QRect FrameWindow, int Border) {
  return FrameWindow.adjusted(-Border, -Border, Border, Border);
}

QMargins Between(QRect Outer, QRect Inner) {
  return {Inner.left() - Outer.left(), Inner.top() - Outer.top(), Outer.right() - Inner.right(),
          Outer.bottom() - Inner.bottom()};
}

// The window's outer corner, frame included, in screen pixels.
QPoint OuterCorner(const platform::WindowView& View, QMargins Frame) {
  return View.client.topLeft() - QPoint(Frame.left(), Frame.top());
}

}  // namespace

WindowPlacement::WindowPlacement(platform::WindowSystem& System, QPoint OuterPlace, int ClientWidth)
    : system_(System), place_(OuterPlace), clientWidth_(ClientWidth) {}

void WindowPlacement::PlaceBeforeFirstMap() { system_.MoveOuterCorner(place_); }

void WindowPlacement::SetOuterHeight(int ModeHeight, int NeededClientHeight) {
  modeHeight_ = ModeHeight;
  neededClientHeight_ = NeededClientHeight;
  AskForClientSize();
}

int WindowPlacement::OuterHeight() const {
  if (!frameKnown_) return modeHeight_;
  auto const leastOuter =
      static_cast<int>(std::ceil(neededClientHeight_ + VerticalFrame() - RoundingNoise));
  return std::max(modeHeight_, leastOuter);
}

QSize WindowPlacement::ClientSize() const {
  if (!frameKnown_) return {clientWidth_, neededClientHeight_};
  return {clientWidth_, std::max(0, qRound(OuterHeight() - VerticalFrame()))};
}

// The window system holds the size asked for: asking again for it asks nothing.
void WindowPlacement::AskForClientSize() { system_.ResizeClient(ClientSize()); }

// The frame the view shows, in screen pixels: the window manager's report, else the frame
// window around the mapped client area, border included, else, once the window is mapped
// without either, its own X border (none where it has none). Nothing from a frame window before
// the map or while it does not yet surround the client area (a window manager may reparent into
// a frame it has yet to size and place), nor for a frame of absurd size.
std::optional<QMargins> WindowPlacement::FrameIn(const platform::WindowView& View) const {
  QMargins frame;
  if (View.reportedFrame) {
    frame = *View.reportedFrame;
  } else if (!View.viewable) {
    return std::nullopt;
  } else if (View.frameWindow) {
    frame = Between(WithBorder(*View.frameWindow, View.outerBorder), View.client);
  } else {
    int const border = View.outerBorder;
    frame = QMargins(border, border, border, border);
  }
  if (!OfSaneSize(frame, View.screen)) return std::nullopt;
  return frame;
}

void WindowPlacement::Observe(const platform::WindowView& View) {
  if (!View.frameKnown) {
    frameKnown_ = false;
    AskForClientSize();
    return;
  }
  std::optional<QMargins> const frame = FrameIn(View);
  if (!frame) return;
  frameKnown_ = true;
  frame_ = QMarginsF(*frame) / system_.DevicePixelRatio();
  AskForClientSize();
  if (!placeSettled_ && View.viewable && View.placeKnown) SettlePlace(View, *frame);
}

// The first look at the mapped, framed window: at its place, or with its client area where the
// outer corner was asked for, as a window manager that read the first request as the client
// area's place puts it. Then the place is asked for once more, in the same terms: a configure
// request the window manager applies the window's gravity to, which puts the outer corner there,
// or, read as the first was, leaves the window where it is. Anywhere else the window manager has
// yet to place the window, or places it by its own rules.
void WindowPlacement::SettlePlace(const platform::WindowView& View, QMargins Frame) {
  QPointF const asked = QPointF(place_) * system_.DevicePixelRatio();
  bool const atThePlace = WithinAPixel(OuterCorner(View, Frame), asked);
  if (!atThePlace && !WithinAPixel(View.client.topLeft(), asked)) return;
  placeSettled_ = true;
  if (!atThePlace) system_.MoveOuterCorner(place_);
}
