#include "window/window_placement.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using pixels::Design;
using pixels::Screen;

// Frames divided by a fractional scale carry rounding noise in their last bits; a height a
// whisker over a whole pixel is that pixel.
constexpr qreal RoundingNoise = 1e-6;

// Within a screen pixel is at a place: the rest is rounding between 96-dpi and screen pixels,
// which no request can mend.
bool WithinAPixel(Screen<QPointF> Seen, Screen<QPointF> Expected) {
  return std::abs(Seen->x() - Expected->x()) <= 1 && std::abs(Seen->y() - Expected->y()) <= 1;
}

bool WithinAPixel(Screen<QSize> Seen, Screen<QSize> Expected) {
  return std::abs(Seen->width() - Expected->width()) <= 1 &&
         std::abs(Seen->height() - Expected->height()) <= 1;
}

// How far a corner is from a point: the larger of the two distances.
qreal Distance(Screen<QPointF> Corner, Screen<QPointF> Point) {
  return std::max(std::abs(Corner->x() - Point->x()), std::abs(Corner->y() - Point->y()));
}

// At most the frame's size plus a pixel away: what a window manager that reads the point
// another way than the window asks makes of it. Further off, it placed the window by its own
// rules, or the user moved it.
bool WithinTheFrame(Screen<QPointF> Corner, Screen<QPointF> Point, Screen<QMargins> Frame) {
  return std::abs(Corner->x() - Point->x()) <= Frame->left() + Frame->right() + 1 &&
         std::abs(Corner->y() - Point->y()) <= Frame->top() + Frame->bottom() + 1;
}

bool NoSideNegative(Screen<QMargins> Frame) {
  return Frame->left() >= 0 && Frame->top() >= 0 && Frame->right() >= 0 && Frame->bottom() >= 0;
}

// A frame no wider or taller than the screen, around the window.
bool OfSaneSize(Screen<QMargins> Frame, Screen<QSize> OnScreen) {
  return NoSideNegative(Frame) && Frame->left() + Frame->right() <= OnScreen->width() &&
         Frame->top() + Frame->bottom() <= OnScreen->height();
}

// The frame window with its X border: what the screen shows of it.
QRect WithBorder(QRect FrameWindow, int Border) {
  return FrameWindow.adjusted(-Border, -Border, Border, Border);
}

// The margins from each side of Outer in to the same side of Inner.
Screen<QMargins> MarginsAround(QRect Inner, QRect Outer) {
  return Screen<QMargins>({Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                           Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom()});
}

// The window's outer corner, frame included.
Screen<QPoint> OuterCorner(const platform::WindowView& View, Screen<QMargins> Frame) {
  return Screen<QPoint>(View.client.topLeft() - QPoint(Frame->left(), Frame->top()));
}

}  // namespace

WindowPlacement::WindowPlacement(platform::WindowSystem& System, QPoint OuterPlace, int ClientWidth)
    : system_(System), place_(OuterPlace), clientWidth_(ClientWidth) {
  bound_.setSingleShot(true);
  bound_.setInterval(AnswerBound);
  QObject::connect(&bound_, &QTimer::timeout, &bound_, [this] { LetGo(); });
}

pixels::Ratio WindowPlacement::Ratio() const { return pixels::Ratio(system_.DevicePixelRatio()); }

void WindowPlacement::AskForPlace() { system_.MoveOuterCorner(*place_); }

void WindowPlacement::SetOuterHeight(int ModeHeight, int NeededClientHeight) {
  modeHeight_ = ModeHeight;
  neededClientHeight_ = NeededClientHeight;
  AskForClientSize();
}

int WindowPlacement::OuterHeight() const {
  if (!frameKnown_ || !(SizeHeld() || sizeLetGo_) || !seenClient_) return ModeOuterHeight();
  qreal const seen = Ratio().ToDesign(*seenClient_)->height();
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
bool WindowPlacement::Shows(Screen<QSize> Seen, Design<QSize> Asked) const {
  return WithinAPixel(Seen, Ratio().ToScreen(Asked));
}

// A size asked for already, or one the desktop holds, is not asked for.
void WindowPlacement::AskForClientSize() {
  Design<QSize> const size(ClientSize());
  if (SizeHeld() || size == sizeAsked_) return;
  sizeAskedBefore_ = sizeAsked_;
  sizeAsked_ = size;
  sizeAskedAgain_ = false;
  sizeLetGo_ = false;
  sizeAwaited_ = true;
  sizeRequest_ = system_.ResizeClient(*size);
  if (mapped_) bound_.start();
}

// The client size a view shows, once it follows the last size request:
// - the size asked for: answered;
// - the size asked for before: not answered yet (or never: the bound lets it go);
// - another: a size of the desktop's own, given as the answer or later. Asked for again once;
//   given again, the desktop holds the size, and the window takes it.
void WindowPlacement::TakeSizeAnswer(const platform::WindowView& View) {
  seenClient_ = Screen<QSize>(View.client.size());
  if (!sizeAsked_ || SizeHeld() || View.enlarged || View.followedRequest < sizeRequest_) return;
  if (Shows(*seenClient_, *sizeAsked_)) {
    sizeAwaited_ = false;
  } else if (sizeAskedBefore_ && Shows(*seenClient_, *sizeAskedBefore_)) {
    return;
  } else if (!std::exchange(sizeAskedAgain_, true)) {
    sizeAwaited_ = true;
    sizeRequest_ = system_.ResizeClient(**sizeAsked_);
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
  bool const placeAwaited =
      placeState_ == PlaceState::AskedAgain || placeState_ == PlaceState::AskedByOffset;
  if (!mapped_ || !(sizeAwaited_ || placeAwaited)) {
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

// The frame the view shows: the window manager's report, else the frame window around the
// mapped client area, border included, else, once the window is mapped without either, its own
// X border (none where it has none). Nothing from a frame window before the map or while it does
// not yet surround the client area (a window manager may reparent into a frame it has yet to
// size and place), nor for a frame of absurd size.
std::optional<Screen<QMargins>> WindowPlacement::FrameIn(const platform::WindowView& View) const {
  Screen<QMargins> frame;
  if (View.reportedFrame) {
    frame = Screen<QMargins>(*View.reportedFrame);
  } else if (!View.viewable) {
    return std::nullopt;
  } else if (View.frameWindow) {
    frame = MarginsAround(View.client, WithBorder(*View.frameWindow, View.outerBorder));
  } else {
    int const border = View.outerBorder;
    frame = Screen<QMargins>({border, border, border, border});
  }
  if (!OfSaneSize(frame, Screen<QSize>(View.screen))) return std::nullopt;
  return frame;
}

// Before the window has the size asked for last, the window manager has yet to answer the size
// request, and may place the frame only as it does.
bool WindowPlacement::ShowsThePlace(const platform::WindowView& View) const {
  return View.viewable && View.placeKnown &&
         Screen<QSize>(View.client.size()) == Ratio().ToScreen(Design<QSize>(ClientSize()));
}

// The frame first, and the size it leaves asked for: the size the view shows is then weighed
// against that.
void WindowPlacement::Observe(const platform::WindowView& View) {
  mapped_ = mapped_ || View.viewable;
  std::optional<Screen<QMargins>> const frame =
      View.frameKnown ? FrameIn(View) : std::optional<Screen<QMargins>>();
  if (!View.frameKnown) {
    frameKnown_ = false;
  } else if (frame) {
    frameKnown_ = true;
    frame_ = Ratio().ToDesign(*frame);
  }
  // A state's frame (none, full screen) is no frame for the modes' sizes.
  if (!View.enlarged) AskForClientSize();
  if (View.viewable) TakeSizeAnswer(View);
  if (frame) PlaceBy(View, *frame);
  BoundWhileAwaiting();
}

Screen<QPointF> WindowPlacement::PlaceOnScreen() const { return Ratio().ToScreen(place_); }

bool WindowPlacement::Settles(Screen<QPoint> Outer, Screen<QMargins> Frame) const {
  Screen<QPointF> const outer(Outer);
  return WithinAPixel(outer, PlaceOnScreen()) || !WithinTheFrame(outer, PlaceOnScreen(), Frame);
}

// The state table of the header, a case a state.
void WindowPlacement::PlaceBy(const platform::WindowView& View, Screen<QMargins> Frame) {
  if (!ShowsThePlace(View)) return;
  bool const beforeTheAnswer = View.followedRequest < placeRequest_;
  Screen<QPoint> const outer = OuterCorner(View, Frame);
  switch (placeState_) {
    case PlaceState::Unplaced:
      // The closest so far, brought by the request before the map.
      closestOuter_ = outer;
      closestAsked_ = PlaceOnScreen().Rounded();
      if (Settles(outer, Frame)) {
        placeState_ = PlaceState::Settled;
      } else {
        AskAgainAfterTheMap(PlaceOnScreen(), PlaceState::AskedAgain);
      }
      return;
    case PlaceState::AskedAgain:
      if (beforeTheAnswer) return;
      KeepIfClosest(outer);
      if (Settles(outer, Frame)) {
        placeState_ = PlaceState::Settled;
      } else {
        Screen<QPointF> const offset(outer - lastAsked_);
        AskAgainAfterTheMap(PlaceOnScreen() - offset, PlaceState::AskedByOffset);
      }
      return;
    case PlaceState::AskedByOffset: {
      if (beforeTheAnswer) return;
      bool const closest = KeepIfClosest(outer);
      placeState_ = PlaceState::Settled;
      if (!Settles(outer, Frame) && !closest) AskFor(Screen<QPointF>(closestAsked_));
      return;
    }
    case PlaceState::Settled:
      return;
  }
}

// Whether Outer is closer to the place than every outer corner before; if so, it is kept with
// the point whose request brought it.
bool WindowPlacement::KeepIfClosest(Screen<QPoint> Outer) {
  bool const closer = Distance(Screen<QPointF>(Outer), PlaceOnScreen()) <
                      Distance(Screen<QPointF>(closestOuter_), PlaceOnScreen());
  if (closer) {
    closestOuter_ = Outer;
    closestAsked_ = lastAsked_;
  }
  return closer;
}

void WindowPlacement::AskAgainAfterTheMap(Screen<QPointF> Point, PlaceState Next) {
  placeState_ = Next;
  lastAsked_ = AskFor(Point);
}

// Asks for the 96-dpi point nearest a point on the screen, the answer awaited from then on; the
// screen point the request carries.
Screen<QPoint> WindowPlacement::AskFor(Screen<QPointF> Point) {
  Design<QPoint> const place = Ratio().ToDesign(Point);
  placeRequest_ = system_.MoveOuterCorner(*place);
  if (mapped_) bound_.start();
  return Ratio().ToScreen(place).Rounded();
}
