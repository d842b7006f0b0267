#include "window/window_placement.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Frames divided by a fractional scale carry rounding noise in their last bits; a height a
// whisker over a whole pixel is that pixel.
constexpr qreal RoundingNoise = 1e-6;

// Within a screen pixel is at a place: the rest is rounding between 96-dpi and screen pixels,
// which no request can mend.
bool WithinAPixel(QPointF Seen, QPointF Expected) {
  return std::abs(Seen.x() - Expected.x()) <= 1 && std::abs(Seen.y() - Expected.y()) <= 1;
}

// How far a corner is from a point: the larger of the two distances.
qreal Off(QPointF Corner, QPointF Point) {
  return std::max(std::abs(Corner.x() - Point.x()), std::abs(Corner.y() - Point.y()));
}

// Off by at most the frame's size plus a pixel: what a window manager that reads the point
// another way than the window asks makes of it. Further off, it placed the window by its own
// rules, or the user moved it.
bool WithinTheFrame(QPointF Corner, QPointF Point, QMargins Frame) {
  return std::abs(Corner.x() - Point.x()) <= Frame.left() + Frame.right() + 1 &&
         std::abs(Corner.y() - Point.y()) <= Frame.top() + Frame.bottom() + 1;
}

// The steps after the map: the first asks for the place again, the second undoes the offset
// the window manager put on the first step's point.
constexpr int LastStep = 2;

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
    : system_(System), place_(OuterPlace), clientWidth_(ClientWidth) {
  bound_.setSingleShot(true);
  bound_.setInterval(AnswerBound);
  QObject::connect(&bound_, &QTimer::timeout, &bound_, [this] { LetGo(); });
}

void WindowPlacement::PlaceBeforeFirstMap() { system_.MoveOuterCorner(place_); }

void WindowPlacement::SetOuterHeight(int ModeHeight, int NeededClientHeight) {
  modeHeight_ = ModeHeight;
  neededClientHeight_ = NeededClientHeight;
  AskForClientSize();
}

int WindowPlacement::OuterHeight() const {
  if (!frameKnown_ || !(SizeHeld() || sizeLetGo_) || !seenClient_) return ModeOuterHeight();
  qreal const seen = seenClient_->height() / system_.DevicePixelRatio();
  return static_cast<int>(std::ceil(seen + VerticalFrame() - RoundingNoise));
}

int WindowPlacement::ModeOuterHeight() const {
  if (!frameKnown_) return modeHeight_;
  auto const leastOuter =
      static_cast<int>(std::ceil(neededClientHeight_ + VerticalFrame() - RoundingNoise));
  return std::max(modeHeight_, leastOuter);
}

QSize WindowPlacement::ClientSize() const {
  if (!frameKnown_) return {clientWidth_, neededClientHeight_};
  return {clientWidth_, std::max(0, qRound(ModeOuterHeight() - VerticalFrame()))};
}

// Within a screen pixel of a size asked for is that size: the rest is rounding between 96-dpi
// and screen pixels.
bool WindowPlacement::Shows(QSize Seen, QSize Asked) const {
  QSize const screen = (QSizeF(Asked) * system_.DevicePixelRatio()).toSize();
  return std::abs(Seen.width() - screen.width()) <= 1 &&
         std::abs(Seen.height() - screen.height()) <= 1;
}

// A size asked for already, or one the desktop holds, is not asked for.
void WindowPlacement::AskForClientSize() {
  QSize const size = ClientSize();
  if (SizeHeld() || size == sizeAsked_) return;
  sizeAskedBefore_ = sizeAsked_;
  sizeAsked_ = size;
  sizeAskedAgain_ = false;
  sizeLetGo_ = false;
  sizeAwaited_ = true;
  sizeRequest_ = system_.ResizeClient(size);
  if (mapped_) bound_.start();
}

// The client size a view shows, once it follows the last size request:
// - the size asked for: answered;
// - the size asked for before: not answered yet (or never: the bound lets it go);
// - another: a size of the desktop's own, given as the answer or later. Asked for again once;
//   given again, the desktop holds the size, and the window takes it.
void WindowPlacement::TakeSizeAnswer(const platform::WindowView& View) {
  seenClient_ = View.client.size();
  if (!sizeAsked_ || SizeHeld() || View.enlarged || View.followedRequest < sizeRequest_) return;
  if (Shows(*seenClient_, *sizeAsked_)) {
    sizeAwaited_ = false;
  } else if (sizeAskedBefore_ && Shows(*seenClient_, *sizeAskedBefore_)) {
    return;
  } else if (!std::exchange(sizeAskedAgain_, true)) {
    sizeAwaited_ = true;
    sizeRequest_ = system_.ResizeClient(*sizeAsked_);
    bound_.start();
  } else {
    sizeAwaited_ = false;
    sizeOfItsOwn_ = true;
    placeState_ = PlaceState::Settled;
    system_.TakeAnySize();
  }
}

// The bound runs while a request after the map is unanswered, and only then.
void WindowPlacement::BoundWhileAwaiting() {
  bool const awaiting = mapped_ && (sizeAwaited_ || placeState_ == PlaceState::Stepped);
  if (!awaiting) {
    bound_.stop();
  } else if (!bound_.isActive()) {
    bound_.start();
  }
}

void WindowPlacement::LetGo() {
  placeState_ = PlaceState::Settled;
  sizeLetGo_ = std::exchange(sizeAwaited_, false) || sizeLetGo_;
  bound_.stop();
}

bool WindowPlacement::SizeHeld() const { return heldByState_ || sizeOfItsOwn_; }

// Held, the window lets go of its place and size; let go, it asks for its mode's size anew.
void WindowPlacement::SetHeldByState(bool Held) {
  if (Held == heldByState_) return;
  heldByState_ = Held;
  sizeAsked_.reset();
  sizeAskedBefore_.reset();
  sizeAwaited_ = false;
  if (Held) {
    placeState_ = PlaceState::Settled;
    system_.TakeAnySize();
  } else {
    AskForClientSize();
  }
  BoundWhileAwaiting();
}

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

// A look: the mapped, framed window, its place known and its client area at the size asked
// for last, in screen pixels. Before it has that size the window manager has yet to answer the
// size request, and may place the frame only as it does.
bool WindowPlacement::IsALook(const platform::WindowView& View) const {
  QSize const asked = (QSizeF(ClientSize()) * system_.DevicePixelRatio()).toSize();
  return View.viewable && View.placeKnown && View.client.size() == asked;
}

// The frame first, and the size it leaves asked for: the size the view shows is then weighed
// against that.
void WindowPlacement::Observe(const platform::WindowView& View) {
  mapped_ = mapped_ || View.viewable;
  std::optional<QMargins> const frame = View.frameKnown ? FrameIn(View) : std::optional<QMargins>();
  if (!View.frameKnown) {
    frameKnown_ = false;
  } else if (frame) {
    frameKnown_ = true;
    frame_ = QMarginsF(*frame) / system_.DevicePixelRatio();
  }
  // A state's frame (none, full screen) is no frame for the modes' sizes.
  if (!View.enlarged) AskForClientSize();
  if (View.viewable) TakeSizeAnswer(View);
  if (frame) PlaceBy(View, *frame);
  BoundWhileAwaiting();
}

// A look moves the place's state on, until it is settled.
void WindowPlacement::PlaceBy(const platform::WindowView& View, QMargins Frame) {
  if (placeState_ == PlaceState::Settled || !IsALook(View)) return;
  if (placeState_ == PlaceState::Stepped && View.followedRequest < awaited_) return;
  QPoint const outer = OuterCorner(View, Frame);
  if (placeState_ == PlaceState::Unplaced) {
    FirstLook(outer, Frame);
  } else {
    LookAfterStep(outer, Frame);
  }
}

QPointF WindowPlacement::Asked() const { return QPointF(place_) * system_.DevicePixelRatio(); }

// The first look: at the place, placed by the window manager's own rules, or off by what a frame
// explains, where the place is asked for again.
void WindowPlacement::FirstLook(QPoint Outer, QMargins Frame) {
  bestOuter_ = Outer;
  bestAsked_ = Asked().toPoint();
  if (WithinAPixel(Outer, Asked()) || !WithinTheFrame(Outer, Asked(), Frame)) {
    placeState_ = PlaceState::Settled;
    return;
  }
  Step(Asked());
}

// The window manager's answer to a step: the look that followed its request.
void WindowPlacement::LookAfterStep(QPoint Outer, QMargins Frame) {
  bool const closer = Off(Outer, Asked()) < Off(bestOuter_, Asked());
  if (closer) {
    bestOuter_ = Outer;
    bestAsked_ = lastAsked_;
  }
  if (WithinAPixel(Outer, Asked()) || !WithinTheFrame(Outer, Asked(), Frame)) {
    placeState_ = PlaceState::Settled;
  } else if (steps_ < LastStep) {
    Step(Asked() - QPointF(Outer - lastAsked_));
  } else {
    placeState_ = PlaceState::Settled;
    if (!closer) AskFor(bestAsked_);
  }
}

void WindowPlacement::Step(QPointF ScreenPoint) {
  ++steps_;
  placeState_ = PlaceState::Stepped;
  lastAsked_ = AskFor(ScreenPoint);
}

// Asks for the 96-dpi point nearest a point on the screen, the answer awaited from then on; the
// screen point the request carries.
QPoint WindowPlacement::AskFor(QPointF ScreenPoint) {
  qreal const ratio = system_.DevicePixelRatio();
  QPoint const place = (ScreenPoint / ratio).toPoint();
  awaited_ = system_.MoveOuterCorner(place);
  if (mapped_) bound_.start();
  return (QPointF(place) * ratio).toPoint();
}
