#pragma once

#include <concepts>

#include <QMargins>
#include <QMarginsF>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QSizeF>

// The placement's two kinds of pixel, kept apart by type: what the window system shows is in
// screen pixels, what the form gives and the window system is asked for is in the design's
// 96-dpi pixels (Qt's device-independent pixels). Only a Ratio converts one into the other.
namespace pixels {

// A Qt value (a point, size or margins, whole or fractional) in the pixels of Space.
template <typename Space, typename Value>
class In {
 public:
  constexpr In() = default;
  constexpr explicit In(Value Of) : value_(Of) {}
  // The same value in a wider type of the same space: whole pixels as fractional ones.
  template <std::convertible_to<Value> Narrower>
  constexpr explicit In(In<Space, Narrower> Same) : value_(*Same) {}

  constexpr const Value& operator*() const { return value_; }
  constexpr const Value* operator->() const { return &value_; }

  // The nearest whole pixels.
  constexpr In<Space, QPoint> Rounded() const {
    static_assert(std::same_as<Value, QPointF>, "only a fractional point rounds to whole pixels");
    return In<Space, QPoint>(value_.toPoint());
  }

  friend bool operator==(const In&, const In&) = default;
  friend constexpr In operator-(const In& From, const In& Less) {
    return In(From.value_ - Less.value_);
  }

 private:
  Value value_{};
};

struct ScreenSpace;
struct DesignSpace;
template <typename Value>
using Screen = In<ScreenSpace, Value>;
template <typename Value>
using Design = In<DesignSpace, Value>;

// Screen pixels to the 96-dpi pixel, as the window system gives it: the one conversion between
// the spaces. A whole result is the nearest whole pixels.
class Ratio {
 public:
  explicit Ratio(qreal ScreenPerDesign) : screenPerDesign_(ScreenPerDesign) {}

  Screen<QPointF> ToScreen(Design<QPoint> Point) const {
    return Screen<QPointF>(QPointF(*Point) * screenPerDesign_);
  }
  Screen<QSize> ToScreen(Design<QSize> Size) const {
    return Screen<QSize>((QSizeF(*Size) * screenPerDesign_).toSize());
  }
  Design<QPoint> ToDesign(Screen<QPointF> Point) const {
    return Design<QPoint>((*Point / screenPerDesign_).toPoint());
  }
  Design<QSizeF> ToDesign(Screen<QSize> Size) const {
    return Design<QSizeF>(QSizeF(*Size) / screenPerDesign_);
  }
  Design<QMarginsF> ToDesign(Screen<QMargins> Margins) const {
    return Design<QMarginsF>(QMarginsF(*Margins) / screenPerDesign_);
  }

 private:
  qreal screenPerDesign_;
};

}  // namespace pixels
