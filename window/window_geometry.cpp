/*
 * Computes sizes and places only; it moves no window. SetFrame and SetOuterHeight store the inputs
 * that the const queries combine, and until they are called the frame and heights count as zero.
 * Client corners become outer corners by subtracting the left and top frame.
 */
#include "window/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames divided by a fractional scale carry rounding noise in their last bits; a height a
// whisker over a whole pixel is that pixel.
constexpr qreal RoundingNoise = 1e-6;

QPoint Rounded(QPointF Point) { return Point.toPoint(); }

bool WithinAPixel(QPointF Seen, QPointF Expected) {
  return std::abs(Seen.x() - Expected.x()) < 1 && std::abs(Seen.y() - Expected.y()) < 1;
}

}  // namespace

WindowGeometry::WindowGeometry(QPoint OuterPlace, int ClientWidth)
    : place_(OuterPlace), clientWidth_(ClientWidth) {}

void WindowGeometry::SetFrame(QMargins ScreenFrame, qreal DevicePixelRatio) {
  frame_ = QMarginsF(ScreenFrame) / DevicePixelRatio;
}

void WindowGeometry::SetOuterHeight(int ModeHeight, int NeededClientHeight) {
  modeHeight_ = ModeHeight;
  neededClientHeight_ = NeededClientHeight;
}

int WindowGeometry::OuterHeight() const {
  // With 97 needed and a frame of 37.0000000001, the sum would round up to 135 instead of 134 if
  // the noise were not subtracted.
  auto const leastOuter =
      static_cast<int>(std::ceil(neededClientHeight_ + VerticalFrame() - RoundingNoise));
  return std::max(modeHeight_, leastOuter);
}

QSize WindowGeometry::ClientSize() const {
  return {clientWidth_, std::max(0, qRound(OuterHeight() - VerticalFrame()))};
}

QPoint WindowGeometry::ClientPlace() const {
  return Rounded(QPointF(place_) + QPointF(frame_.left(), frame_.top()));
}

QPointF WindowGeometry::OuterCorner(QPointF ClientCorner) const {
  return ClientCorner - QPointF(frame_.left(), frame_.top());
}

bool WindowGeometry::AtItsPlace(QPointF SeenClientCorner) const {
  return WithinAPixel(OuterCorner(SeenClientCorner), QPointF(place_));
}

bool WindowGeometry::PlacedAsAsked(QPointF SeenClientCorner, QPoint AskedClientPlace) const {
  return WithinAPixel(SeenClientCorner, QPointF(AskedClientPlace)) ||
         WithinAPixel(OuterCorner(SeenClientCorner), QPointF(AskedClientPlace));
}

QPoint WindowGeometry::Correction(QPointF SeenClientCorner, QPoint AskedClientPlace) const {
  // With place 100, a top frame of 37 and 137 asked, a client seen at 174 has its outer corner at
  // 137, so the next request is 137 + 100 - 137 = 100.
  return Rounded(QPointF(AskedClientPlace) + QPointF(place_) - OuterCorner(SeenClientCorner));
}
