#include "window/Main.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMessageBox>

#include "libraries/library_functions.h"
#include "operations/number_text.h"
#include "platform/qt_window_system.h"
#include "settings/ini_file.h"
#include "settings/settings_file_path.h"
#include "window/accessibility.h"
#include "window/field_focus.h"
#include "window/field_text.h"
#include "window/form_look.h"
#include "window/key_routing.h"
#include "window/popup_menu.h"

TForm1* Form1 = nullptr;

namespace {

// The form's own rectangle, made around the designed controls: each moves into it as it is, at
// its place and with its visibility, so that whatever lies beyond the mode's area is cut off,
// unseen and out of reach, however large the desktop makes the window.
QWidget* GatheredIntoFormArea(QWidget& Form) {
  auto* const area = new QWidget(&Form);
  area->setObjectName(QStringLiteral("FormArea"));
  area->setGeometry(Form.rect());
  for (QWidget* control : Form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control != area && !control->isWindow()) control->setParent(area);
  }
  return area;
}

// The states of the desktop's that give the window its size.
constexpr Qt::WindowStates Enlarged = Qt::WindowFullScreen | Qt::WindowMaximized;

}  // namespace

TForm1::TForm1()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      windowSystem_(platform::QtWindowSystem::Make(*this)) {
  Form1 = this;
  SetUpDesignedControls();
  PlaceAsDesigned();
  auto* const menu = new PopupMenu(this);
  PopupMenu1 = menu;
  About1 = menu->About;
  Exit1 = menu->Exit;
  ApplyLook(*this);
  formArea_ = GatheredIntoFormArea(*this);
  BindEvents();
  WatchUserInput();
  FormCreate(this);
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

// The form's designed controls (Main.ui), made after what they take as they are made: the
// window's font, which each control inherits, and the controls' interfaces for assistive
// technology.
void TForm1::SetUpDesignedControls() {
  PresentControlsToAssistiveTechnology();
  SetWindowFont(*this);
  setupUi(this);
}

// The designed form gives the place of the outer top-left corner (neither centred nor left to
// the window manager), asked for before the first map, and the client width. The window
// system's views go to the placement from the moment it exists.
void TForm1::PlaceAsDesigned() {
  placement_ =
      std::make_unique<WindowPlacement>(*windowSystem_, property("outerPlace").toPoint(), width());
  windowSystem_->SendViewsTo(
      [&placement = *placement_](std::string_view, const platform::WindowView& View) {
        placement.Observe(View);
      });
  placement_->AskForPlace();
}

void TForm1::BindEvents() {
  using Handler = void (TForm1::*)(QObject*);
  const std::pair<QToolButton*, Handler> buttons[] = {
      {SpeedButton3, &TForm1::SpeedButton3Click},
      {SpeedButton4, &TForm1::SpeedButton4Click},
      {SpeedButton1, &TForm1::SpeedButton1Click},
      {SpeedButton2, &TForm1::SpeedButton2Click},
      {More, &TForm1::MoreClick},
      {Less, &TForm1::LessClick},
      {SpeedButton7, &TForm1::SpeedButton7Click},
      {SpeedButton8, &TForm1::SpeedButton8Click},
      {SpeedButton9, &TForm1::SpeedButton9Click},
      {SpeedButton10, &TForm1::SpeedButton10Click},
      {SpeedButton5, &TForm1::SpeedButton5Click},
      {SpeedButton6, &TForm1::SpeedButton6Click},
  };
  for (const auto& binding : buttons) {
    QToolButton* const button = binding.first;
    Handler const handler = binding.second;
    connect(button, &QToolButton::clicked, this,
            [this, button, handler] { RunHandler([&] { (this->*handler)(button); }); });
  }
  connect(Exit1, &QAction::triggered, this, [this] { RunHandler([this] { Exit1Click(Exit1); }); });

  // Text reaches an operand field only by typing, through its key handler, or by pasting (the
  // form refuses drops).
  using KeyHandler = void (TForm1::*)(QObject*, char&);
  const std::pair<QLineEdit*, KeyHandler> operandFields[] = {
      {Edit1, &TForm1::Edit1KeyPress},
      {Edit2, &TForm1::Edit2KeyPress},
      {Edit4, &TForm1::Edit4KeyPress},
  };
  auto* const keyRouting = new KeyRouting(this);
  for (const auto& operandField : operandFields) {
    KeyHandler const handler = operandField.second;
    keyRouting->Route(*operandField.first, [this, handler](QObject* Sender, char& Key) {
      (this->*handler)(Sender, Key);
    });
  }
  auto* const selectAll = new SelectAllOnArrival(this);
  for (QLineEdit* field : {Edit1, Edit2, Edit3, Edit4, Edit5}) selectAll->Watch(*field);
}

// Runs an event handler. None lets a failure escape in ordinary use: the operations catch every
// failure of their steps, and only one while reporting a failure (memory running out as "Error"
// is written) leaves them; More, Less and Exit raise none of their own.
// - a failure that escapes, of any type: shown by the window itself in a message box (its
//   message, where it has one), and the program goes on;
// - a thread's forced unwind: let through; it carries no object, which the sanitizer's null
//   check would report.
__attribute__((no_sanitize("null"))) void TForm1::RunHandler(const std::function<void()>& Handler) {
  try {
    Handler();
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (const std::exception& failure) {
    QMessageBox::critical(this, windowTitle(), QString::fromLocal8Bit(failure.what()));
  } catch (...) {
    QMessageBox::critical(this, windowTitle(), QStringLiteral("A failure of no known type"));
  }
}

// ---- Height -------------------------------------------------------------------------

int TForm1::Height() const { return placement_->OuterHeight(); }

// The form area takes the mode's height at once; the window's, where the desktop lets the
// window choose it.
void TForm1::SetHeight(int OuterHeight) {
  formArea_->resize(formArea_->width(), NeededClientHeight());
  placement_->SetOuterHeight(OuterHeight, NeededClientHeight());
}

// What the shown mode needs of the client area: down to the lower edge of the lowest control
// the modes show and hide. "Cos", shown in both, lies below the compact mode's area by design.
int TForm1::NeededClientHeight() const {
  auto const lowerEdge = [](const QWidget* Control) {
    return Control->isHidden() ? 0 : Control->geometry().bottom() + 1;
  };
  int lowest = std::max(lowerEdge(More), lowerEdge(Less));
  for (const QWidget* control : LowerArea()) lowest = std::max(lowest, lowerEdge(control));
  return lowest;
}

// ---- Activation and window state ---------------------------------------------------

bool TForm1::event(QEvent* Event) {
  bool const handled = QWidget::event(Event);
  // An activated window with no field in focus gives it to the first tab stop.
  if (Event->type() == QEvent::WindowActivate &&
      qobject_cast<QLineEdit*>(focusWidget()) == nullptr) {
    Edit1->setFocus(Qt::ActiveWindowFocusReason);
  }
  if (Event->type() == QEvent::WindowStateChange) {
    RefuseEnlargingOnce();
    FollowTheDesktopsHold();
  }
  return handled;
}

// A state kept (full screen, maximised) gives the window the desktop's size: the modes then
// change the form alone.
void TForm1::FollowTheDesktopsHold() {
  placement_->SetHeldByState((windowState() & Enlarged) != Qt::WindowNoState);
}

// The user's first key or click in the window lets go of every request still unanswered:
// nothing moves the window under the user's hand.
void TForm1::WatchUserInput() { QCoreApplication::instance()->installEventFilter(this); }

bool TForm1::eventFilter(QObject* Watched, QEvent* Event) {
  constexpr QEvent::Type UserInput[] = {QEvent::KeyPress, QEvent::MouseButtonPress,
                                        QEvent::NonClientAreaMouseButtonPress};
  auto* const widget = qobject_cast<QWidget*>(Watched);
  if (widget != nullptr && widget->window() == this &&
      std::ranges::find(UserInput, Event->type()) != std::ranges::end(UserInput)) {
    placement_->LetGo();
    QCoreApplication::instance()->removeEventFilter(this);
  }
  return QWidget::eventFilter(Watched, Event);
}

// The window's size is fixed: the first time the desktop makes it full screen, or maximised,
// it asks to be taken back to its place and height. A desktop that imposes that state again,
// at once or later, has it: asking again would answer its every request with one of ours.
void TForm1::RefuseEnlargingOnce() {
  Qt::WindowStates const firstImposed = windowState() & Enlarged & ~refusedStates_;
  if (!firstImposed) return;
  refusedStates_ |= firstImposed;
  setWindowState(windowState() & ~firstImposed);
}

// ---- Modes --------------------------------------------------------------------------

void TForm1::SetShown(QWidget* Control, bool Shown) {
  // Hiding the field with the focus leaves the focus with the window, not the next field.
  if (!Shown && focusWidget() == Control) setFocus(Qt::OtherFocusReason);
  Control->setVisible(Shown);
}

std::array<QWidget*, 8> TForm1::LowerArea() const {
  return {Panel1, Edit4, Edit5, Label3, SpeedButton7, SpeedButton8, SpeedButton9, SpeedButton10};
}

void TForm1::SetLowerAreaShown(bool Shown) {
  for (QWidget* control : LowerArea()) SetShown(control, Shown);
}

void TForm1::FormCreate(QObject*) { Form1->SetHeight(CompactHeight); }

void TForm1::MoreClick(QObject*) {
  SetShown(More, false);
  SetShown(Less, true);
  SetLowerAreaShown(true);
  Form1->SetHeight(ExpandedHeight);
}

void TForm1::LessClick(QObject*) {
  SetShown(More, true);
  SetShown(Less, false);
  SetLowerAreaShown(false);
  Form1->SetHeight(CompactHeight);
}

// ---- Operations ---------------------------------------------------------------------

void TForm1::RunTwoOperand(operations::TwoOperandFunction LibraryFunction) {
  FieldText left(*Edit1);
  FieldText right(*Edit2);
  FieldText result(*Edit3);
  operations::RunTwoOperandOperation(LibraryFunction, left, right, result);
}

void TForm1::RunOneOperand(operations::OneOperandFunction LibraryFunction,
                           operations::OperandParse Parse) {
  FieldText operand(*Edit4);
  FieldText result(*Edit5);
  operations::RunOneOperandFunction(LibraryFunction, Parse, operand, result);
}

void TForm1::SpeedButton1Click(QObject*) { RunTwoOperand(Mult); }
void TForm1::SpeedButton2Click(QObject*) { RunTwoOperand(Divide); }
void TForm1::SpeedButton3Click(QObject*) { RunTwoOperand(Sum); }
void TForm1::SpeedButton4Click(QObject*) { RunTwoOperand(Substract); }
void TForm1::SpeedButton5Click(QObject*) { RunTwoOperand(Procent); }

void TForm1::SpeedButton7Click(QObject*) { RunOneOperand(Square, operations::OperandParse::Float); }
void TForm1::SpeedButton8Click(QObject*) { RunOneOperand(Root, operations::OperandParse::Integer); }
void TForm1::SpeedButton9Click(QObject*) {
  RunOneOperand(Absolut, operations::OperandParse::Integer);
}
void TForm1::SpeedButton10Click(QObject*) {
  RunOneOperand(Sinus, operations::OperandParse::Integer);
}
void TForm1::SpeedButton6Click(QObject*) {
  RunOneOperand(Cosinus, operations::OperandParse::Integer);
}

// ---- Key handlers -------------------------------------------------------------------

void TForm1::Edit1KeyPress(QObject*, char& Key) { operations::FilterOperandKey(Key); }
void TForm1::Edit2KeyPress(QObject*, char& Key) { operations::FilterOperandKey(Key); }
void TForm1::Edit4KeyPress(QObject*, char& Key) { operations::FilterOperandKey(Key); }

// ---- Menu and ending ----------------------------------------------------------------

void TForm1::contextMenuEvent(QContextMenuEvent* Event) { PopupMenu1->popup(Event->globalPos()); }

void TForm1::Exit1Click(QObject*) { QCoreApplication::exit(0); }

void TForm1::closeEvent(QCloseEvent* Event) {
  TCloseAction action = TCloseAction::caHide;
  FormClose(this, action);
  Event->accept();
  if (action != TCloseAction::caNone) QCoreApplication::exit(0);
}

void TForm1::FormClose(QObject*, TCloseAction&) {
  try {
    settings::TIniFile settingsFile(settings::SettingsFilePath());
    settingsFile.WriteInteger("FORM", "Height", Form1->Height());
    settingsFile.WriteString("VALUE", "Edit1", FieldText(*Edit1).Text());
    settingsFile.WriteString("VALUE", "Edit2", FieldText(*Edit2).Text());
    settingsFile.WriteString("VALUE", "Edit4", FieldText(*Edit4).Text());
  } catch (...) {
    // A settings file that cannot be written never stops the close; nothing is shown.
  }
}
