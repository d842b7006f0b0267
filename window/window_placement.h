#pragma once

#include <chrono>
#include <optional>

#include <QMargins>
#include <QMarginsF>
#include <QPoint>
#include <QSize>
#include <QTimer>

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
// Until a view shows the frame (before the map; where a compositor draws it and keeps its size to
// itself, or with no screen to weigh it against), the client area is what the mode needs and the
// outer height the mode's: no frame drawn around the window can then leave an empty strip in it.
// So the window maps with its form's client area, and reaches the rest of the mode's height by
// growing once the frame is known: a window manager may refuse a fixed-size window any shrink
// after its map, and any growth, which leaves it as a bare window asked for the form's size.
//
// The size the desktop holds. In a state it keeps imposing (full screen, maximised), or at a
// size it gave that the window never asked for and kept when asked again once (a tile), the
// window asks for no size and no place: it takes what it is given, and its outer height is the
// one it has. So is it where a size request was let go unanswered.
//
// The place. A look is a view of the mapped window with its frame, its place known and its
// client area at the size asked for last (until then the window manager is still arranging it:
// it may place the frame only as it answers the size). O is the outer corner a look shows, P
// the place, "a frame" the frame's width across and height down.
//
//   state     | look                                    | asks for              | next
//   ----------+-----------------------------------------+-----------------------+----------
//   Unplaced  | O within a screen pixel of P            |                       | Settled
//   Unplaced  | O off by more than a frame (its rules)  |                       | Settled
//   Unplaced  | O off by no more than a frame           | P again               | Stepped 1
//   Stepped n | its event came before step n's request  |                       | Stepped n
//   Stepped n | O within a pixel of P                   |                       | Settled
//   Stepped n | O off by more than a frame (the user's) |                       | Settled
//   Stepped 1 | O elsewhere, moved or not: O1           | P - (O1 - P)          | Stepped 2
//   Stepped 2 | O no closer than the best look          | the best look's point | Settled
//   Stepped 2 | O closer than every look before         |                       | Settled
//   Settled   | anything                                |                       | Settled
//
// - The first step asks for P as before the map: a window manager that applies the gravity only
//   after the map puts the window there at once, in one move.
// - The second asks for P less the offset the window manager put on P: where it reads every
//   request alike, it lands on P.
// - A look is a step's answer once its event followed the step's request; one from before looks
//   like an answer that leaves the window where it was (a synthetic ConfigureNotify, ICCCM).
// - At most three places are asked for after the map; settled, or with no answer, the
//   placement asks for no place again, whatever the window manager does.
// - A request after the map that no answer comes to within AnswerBound, or before the user's
//   first input, is let go: a step settles the place where it is, a size is no longer awaited.
//   The bound is a single-shot timer, running only while such a request is outstanding.
class WindowPlacement {
 public:
  // The longest a request after the map is awaited: at least ten times the longest answer in
  // the sequences recorded under real window managers (tests/window/wm_sequences, busy machines
  // among them), which their replay checks, for a machine and a window manager slower still.
  static constexpr std::chrono::milliseconds AnswerBound{1500};

  WindowPlacement(platform::WindowSystem& System, QPoint OuterPlace, int ClientWidth);
  WindowPlacement(const WindowPlacement&) = delete;
  WindowPlacement& operator=(const WindowPlacement&) = delete;

  // Asks for the outer corner at its place: before the first map, so that the window manager
  // places the window there as it maps it.
  void PlaceBeforeFirstMap();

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
  // - needs: the views in the order the window system showed them, each with the last request
  //   it followed;
  // - does: a new frame asks for the client size it leaves; a look moves the place's state on
  //   by the table above.
  void Observe(const platform::WindowView& View);

 private:
  enum class PlaceState { Unplaced, Stepped, Settled };

  std::optional<QMargins> FrameIn(const platform::WindowView& View) const;
  bool IsALook(const platform::WindowView& View) const;
  void PlaceBy(const platform::WindowView& View, QMargins Frame);
  void FirstLook(QPoint Outer, QMargins Frame);
  void LookAfterStep(QPoint Outer, QMargins Frame);
  void Step(QPointF ScreenPoint);
  QPoint AskFor(QPointF ScreenPoint);
  QPointF Asked() const;
  int ModeOuterHeight() const;
  void AskForClientSize();
  void TakeSizeAnswer(const platform::WindowView& View);
  void BoundWhileAwaiting();
  qreal VerticalFrame() const { return frame_.top() + frame_.bottom(); }
  bool Shows(QSize Seen, QSize Asked) const;

  platform::WindowSystem& system_;
  QPoint place_;
  int clientWidth_;
  int modeHeight_ = 0;
  int neededClientHeight_ = 0;
  QMarginsF frame_;
  // False until a view shows a frame, and while the window system shows one of a size it keeps
  // to itself.
  bool frameKnown_ = false;
  bool mapped_ = false;

  // The size, in 96-dpi pixels: asked for last and before that, the last request's number, and
  // whether it is awaited, was asked again, or was let go; the client size seen last, in
  // screen pixels; what holds it.
  std::optional<QSize> sizeAsked_;
  std::optional<QSize> sizeAskedBefore_;
  platform::RequestNumber sizeRequest_ = 0;
  bool sizeAwaited_ = false;
  bool sizeAskedAgain_ = false;
  bool sizeLetGo_ = false;
  std::optional<QSize> seenClient_;
  bool heldByState_ = false;
  bool sizeOfItsOwn_ = false;
  QTimer bound_;

  // The place's state, in screen pixels: the steps taken, the point the last one asked for and
  // the number of its request, and the look closest to the place with the point that brought
  // it.
  PlaceState placeState_ = PlaceState::Unplaced;
  int steps_ = 0;
  QPoint lastAsked_;
  platform::RequestNumber awaited_ = 0;
  QPoint bestOuter_;
  QPoint bestAsked_;
};
