#include "window/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames divided by a fractional scale carry rounding noise in their last bits; a height a
// whisker over a whole pixel is that pixel.
constexpr qreal RoundingNoise = 1e-6;

QPoint Rounded(QPointF Point) { return Point.toPoint(); }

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

std::optional<QPoint> WindowGeometry::Correction(QPointF SeenClientCorner,
                                                 QPoint AskedClientPlace) const {
  QPointF const seenOuterCorner = SeenClientCorner - QPointF(frame_.left(), frame_.top());
  QPointF const offPlace = QPointF(place_) - seenOuterCorner;
  // Less than a pixel is rounding between 96-dpi and screen pixels, which no request can mend.
  if (std::abs(offPlace.x()) < 1 && std::abs(offPlace.y()) < 1) return std::nullopt;
  return Rounded(QPointF(AskedClientPlace) + offPlace);
}
