#pragma once

#include <chrono>
#include <optional>

#include <QPoint>
#include <QSize>
#include <QTimer>

#include "platform/window_system.h"
#include "window/pixels.h"

// The window's place and size. The form gives the outer corner, the client width and each
// mode's outer height in 96-dpi pixels, and every public function here speaks them; what the
// window system shows is in screen pixels (window/pixels.h keeps the two apart).
//
// The height. The outer height is the mode's, unless the frame would leave the client area less
// than the mode needs; then it is just tall enough. With a 37-pixel caption bar, for example:
//   compact  (128, needs 97):  outer 134, client 97
//   expanded (208, needs 174): outer 211, client 174
// and with a 20 + 1 pixel frame nothing changes: outer 128, client 107.
//
// Until a view shows the frame, the client area is what the mode needs and the outer height the
// mode's. So the window maps with its form's client area and grows into the rest once it knows
// the frame: a window manager may refuse a fixed-size window any shrink after its map. The frame
// stays unknown where a compositor draws it and keeps its size to itself, or with no screen.
//
// The size the desktop holds: in a state it keeps imposing (full screen, maximised), at a size of
// its own that it gives again when asked once more (a tile), or once a size request is let go,
// the window asks for no size and no place, and its outer height is the one it has.
//
// The place. A view shows the place when the window is mapped and framed, its place known and
// its client area at the size asked for last (before that size, the window manager may not have
// placed the frame yet). O is the outer corner it shows, P the place. O settles the place when
// it is within a screen pixel of P, or off by more than a frame (the frame's width across, its
// height down) plus a pixel: placed by the window manager's own rules, or moved by the user.
//
//   state         | a view showing the place            | asks for                  | next
//   --------------+-------------------------------------+---------------------------+-------------
//   Unplaced      | O settles it                        |                           | Settled
//   Unplaced      | O elsewhere                         | P again                   | AskedAgain
//   AskedAgain,   | read before the request's answer    |                           | the same
//   AskedByOffset |                                     |                           |
//   AskedAgain    | O settles it                        |                           | Settled
//   AskedAgain    | O elsewhere, moved or not           | P less O's offset         | AskedByOffset
//   AskedByOffset | O settles it                        |                           | Settled
//   AskedByOffset | O no closer than the closest before | the point that brought it | Settled
//   AskedByOffset | O closer than every view before     |                           | Settled
//   Settled       | anything                            |                           | Settled
//
// - P again: a window manager that applies the gravity only after the map puts the window there
//   in one move. P less O's offset (O less the point asked for): one that reads every request
//   alike lands on P.
// - A view read at an event from before a request's answer looks like an answer that leaves the
//   window where it was (a synthetic ConfigureNotify, ICCCM), and is none.
// - So the place is asked for once before the map and at most three times after it; settled, it
//   is never asked for again, whatever the window manager does.
// - A request after the map unanswered within AnswerBound, or at the user's first input, is let
//   go: the place is settled where it is, a size no longer awaited. The bound is a single-shot
//   timer, running only while such a request is outstanding.
class WindowPlacement {
 public:
  // The longest a request after the map is awaited: at least ten times the longest answer in
  // the sequences recorded under real window managers (tests/window/wm_sequences, busy machines
  // among them), which their replay checks, for a machine and a window manager slower still.
  static constexpr std::chrono::milliseconds AnswerBound{1500};

  WindowPlacement(platform::WindowSystem& System, QPoint OuterPlace, int ClientWidth);
  WindowPlacement(const WindowPlacement&) = delete;
  WindowPlacement& operator=(const WindowPlacement&) = delete;

  // Asks for the outer corner at the place.
  // - Needs: the window not yet mapped, so that the window manager places it there as it maps
  //   it.
  void AskForPlace();

  // The mode's outer height and the client height its controls need.
  void SetOuterHeight(int ModeHeight, int NeededClientHeight);

  // The outer height: the mode's, or the least that leaves the client area what it needs; the
  // mode's where the frame is unknown; the window's own where the desktop holds its size or a
  // size request was let go.
  int OuterHeight() const;
  QSize ClientSize() const;

  // Whether the desktop holds the window in a state of its size (full screen, maximised). Held,
  // the window asks for nothing; let go, it asks for its mode's size again.
  void SetHeldByState(bool Held);
  // Whether the desktop decides the window's size: a state it holds, or a size of its own.
  bool SizeHeld() const;

  // Lets go of every request still unanswered: the place stays where it is, no size is awaited.
  // Called by the bound, and at the user's first input.
  void LetGo();

  // What the window system shows now.
  // - Needs: the views in the order the window system showed them, each with the last request
  //   it followed.
  // - Does: a new frame asks for the client size it leaves; a view showing the place moves the
  //   place's state on by the table above.
  void Observe(const platform::WindowView& View);

 private:
  enum class PlaceState { Unplaced, AskedAgain, AskedByOffset, Settled };

  pixels::Ratio Ratio() const;
  std::optional<pixels::Screen<QMargins>> FrameIn(const platform::WindowView& View) const;
  bool ShowsThePlace(const platform::WindowView& View) const;
  pixels::Screen<QPointF> PlaceOnScreen() const;
  bool Settles(pixels::Screen<QPoint> Outer, pixels::Screen<QMargins> Frame) const;
  void PlaceBy(const platform::WindowView& View, pixels::Screen<QMargins> Frame);
  bool KeepIfClosest(pixels::Screen<QPoint> Outer);
  void AskAgainAfterTheMap(pixels::Screen<QPointF> Point, PlaceState Next);
  pixels::Screen<QPoint> AskFor(pixels::Screen<QPointF> Point);
  int ModeOuterHeight() const;
  void AskForClientSize();
  void TakeSizeAnswer(const platform::WindowView& View);
  void BoundWhileAwaiting();
  qreal VerticalFrame() const { return frame_->top() + frame_->bottom(); }
  bool Shows(pixels::Screen<QSize> Seen, pixels::Design<QSize> Asked) const;

  platform::WindowSystem& system_;
  pixels::Design<QPoint> place_;
  int clientWidth_;
  int modeHeight_ = 0;
  int neededClientHeight_ = 0;
  pixels::Design<QMarginsF> frame_;
  // False until a view shows a frame, and while the window system shows one of a size it keeps
  // to itself.
  bool frameKnown_ = false;
  bool mapped_ = false;

  // The size: asked for last and before that, the last request's number, and whether it is
  // awaited, was asked again, or was let go; the client size seen last; what holds it.
  std::optional<pixels::Design<QSize>> sizeAsked_;
  std::optional<pixels::Design<QSize>> sizeAskedBefore_;
  platform::RequestNumber sizeRequest_ = 0;
  bool sizeAwaited_ = false;
  bool sizeAskedAgain_ = false;
  bool sizeLetGo_ = false;
  std::optional<pixels::Screen<QSize>> seenClient_;
  bool heldByState_ = false;
  bool sizeOfItsOwn_ = false;
  QTimer bound_;

  // The place: its state, the point the last request after the map carried and that request's
  // number, and the outer corner closest to the place with the point that brought it.
  PlaceState placeState_ = PlaceState::Unplaced;
  pixels::Screen<QPoint> lastAsked_;
  platform::RequestNumber placeRequest_ = 0;
  pixels::Screen<QPoint> closestOuter_;
  pixels::Screen<QPoint> closestAsked_;
};
