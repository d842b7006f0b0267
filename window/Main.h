#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QWidget>

#include "operations/operations.h"
#include "platform/qt_window_system.h"
#include "ui_Main.h"
#include "window/window_placement.h"

class QAction;
class QMenu;

// The window's outer heights, caption bar and frame included.
inline constexpr int CompactHeight = 128;
inline constexpr int ExpandedHeight = 208;

// What the close routine does with the window once the close handler has run.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The calculator's one window. Its controls are those of the form Main.ui, under their
// designer names.
class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  TForm1();
  ~TForm1() override;

  QMenu* PopupMenu1;
  QAction* About1;
  QAction* Exit1;

  // The outer height: the client area plus the caption bar and frame, in 96-dpi pixels.
  int Height() const;
  void SetHeight(int OuterHeight);
  // What the shown mode needs of the client area, in 96-dpi pixels.
  int NeededClientHeight() const;
  // The form's own rectangle, at the client area's top-left corner: the controls lie in it, and
  // it is as high as the shown mode needs. The window beyond it shows its colour alone.
  QWidget* FormArea() const { return formArea_; }

  void SpeedButton3Click(QObject* Sender);
  void SpeedButton4Click(QObject* Sender);
  void SpeedButton1Click(QObject* Sender);
  void SpeedButton2Click(QObject* Sender);
  void Exit1Click(QObject* Sender);
  void FormCreate(QObject* Sender);
  void MoreClick(QObject* Sender);
  void LessClick(QObject* Sender);
  void SpeedButton7Click(QObject* Sender);
  void SpeedButton8Click(QObject* Sender);
  void SpeedButton9Click(QObject* Sender);
  void SpeedButton10Click(QObject* Sender);
  void Edit1KeyPress(QObject* Sender, char& Key);
  void Edit2KeyPress(QObject* Sender, char& Key);
  void Edit4KeyPress(QObject* Sender, char& Key);
  void SpeedButton5Click(QObject* Sender);
  void SpeedButton6Click(QObject* Sender);
  void FormClose(QObject* Sender, TCloseAction& Action);

 protected:
  bool event(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

 private:
  void BindEvents();
  void RunHandler(const std::function<void()>& Handler);
  std::array<QWidget*, 8> LowerArea() const;
  void SetShown(QWidget* Control, bool Shown);
  void SetLowerAreaShown(bool Shown);
  void RunTwoOperand(operations::TwoOperandFunction LibraryFunction);
  void RunOneOperand(operations::OneOperandFunction LibraryFunction,
                     operations::OperandParse Parse);
  void RefuseEnlargingOnce();
  void FollowTheDesktopsHold();
  void WatchUserInput();
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  void SetUpDesignedControls();
  void PlaceAsDesigned();

  // The window system of the display, made first: what it asks as it starts is answered while
  // the form is built.
  std::unique_ptr<platform::QtWindowSystem> windowSystem_;
  // The place and size asked of the window system, made from the designed form; it takes the
  // window system's views, which come from the first show on.
  std::unique_ptr<WindowPlacement> placement_;
  // The designed controls, moved into the form's own rectangle.
  QWidget* formArea_ = nullptr;
  // The enlarged states (full screen, maximised) the window has refused once, and accepts now.
  Qt::WindowStates refusedStates_;
};

// The one window: set as the body of its constructor begins, cleared when it goes.
extern TForm1* Form1;
