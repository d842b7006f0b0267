#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <gmock/gmock.h>

#include "designed_form.h"
#include "fake_field.h"
#include "libraries/library_functions.h"
#include "settings/settings_file_path.h"
#include "window/form_look.h"
#include "window_fixture.h"

namespace {

// The three classes share no text accessor, so each cast is tried in turn. Any other kind of
// control, a panel for instance, gives a null string, which equals an empty designed caption but
// no other.
QString Caption(QWidget* Control) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control)) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(Control)) return label->text();
  if (auto* button = qobject_cast<QToolButton*>(Control)) return button->text();
  return {};
}

// The search goes down through nested children, so a control inside a panel is found too. An
// unknown name gives null, which the callers that dereference the result at once do not check.
QWidget* Control(TForm1& Form, const QString& Name) { return Form.findChild<QWidget*>(Name); }

const DesignedForm& Design() { return TheDesignedForm(); }

// The lower edge of a control as designed: the first row of the client area below it.
int LowerEdge(const char* Name) {
  // QRect::bottom() is the last row inside the rectangle, hence the 1 added: a control with top 10
  // and height 20 has its bottom at 29 and its lower edge at 30.
  return Design().Control(QString::fromUtf8(Name)).geometry.bottom() + 1;
}

using WindowLayout = WindowTest;

// In Qt pos() counts the window frame and width() does not, so the first is held against the
// designed outer place and the second against the client size.
TEST_F(WindowLayout, StartsCompactAtItsPlaceWithEveryControlAsDesigned) {
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Калькулятор"));
  EXPECT_EQ(form->pos(), Design().outerPlace);
  EXPECT_EQ(form->Height(), CompactHeight);
  EXPECT_EQ(form->width(), Design().clientSize.width());
  for (const DesignedControl& designed : Design().controls) {
    std::string const name = designed.name.toStdString();
    QWidget* control = Control(*form, designed.name);
    // Stops the test here, naming the control, before the lines below dereference a null pointer.
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(control->geometry(), designed.geometry) << name;
    EXPECT_EQ(Caption(control), designed.caption) << name;
    EXPECT_EQ(control->isVisible(), designed.shownAtStart) << name;
  }
}

TEST_F(WindowLayout, WindowCannotBeResizedOrMaximised) {
  // Equal minimum and maximum sizes are what fix the size, so code that resizes the window has to
  // move both together.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  // Opacity may be kept in steps of 1/255, so it is compared with a tolerance: 230/255 is about
  // 0.902, and 0.01 allows some two and a half steps.
  EXPECT_NEAR(form->windowOpacity(), 230.0 / 255.0, 0.01);
}

// isVisible() stays true for a control that is shown but lies beyond its parent's edge. The empty
// visible region, which is clipped to the parent, is what proves that nothing of the button can be
// seen.
TEST_F(WindowLayout, CosLiesWhollyBelowTheCompactClientArea) {
  EXPECT_TRUE(form->SpeedButton6->isVisible());
  EXPECT_FALSE(form->rect().intersects(form->SpeedButton6->geometry()));
  EXPECT_TRUE(form->SpeedButton6->visibleRegion().isEmpty());
}

// Each control in the window's font of its kind, and every other in the window's own.
TEST_F(WindowLayout, FontsByKind) {
  // A name without a row in ControlFonts is expected in RegularFont, so a control given a font of
  // its own needs a row there as well.
  auto const fontOf = [](const std::string& Name) {
    auto const* const row =
        std::find_if(ControlFonts.begin(), ControlFonts.end(),
                     [&Name](const ControlFont& Row) { return Row.control == Name; });
    return row != ControlFonts.end() ? row->font : RegularFont;
  };
  for (const DesignedControl& designed : Design().controls) {
    std::string const name = designed.name.toStdString();
    FontSpec const expected = fontOf(name);
    QFont const actual = Control(*form, designed.name)->font();
    EXPECT_EQ(actual.family().toStdString(), FontFamily) << name;
    // pixelSize() is -1 for a font set in points, so this also requires the window to size its
    // fonts in pixels, whatever the screen's resolution.
    EXPECT_EQ(actual.pixelSize(), expected.pixels) << name;
    EXPECT_EQ(actual.bold(), expected.bold) << name;
  }
}

TEST_F(WindowLayout, HintsShowAsTooltipsWithTheWindowsTiming) {
  const std::pair<const char*, const char*> hints[] = {
      {"SpeedButton1", "Умножение"},
      {"SpeedButton2", "Деление"},
      {"SpeedButton3", "Сложение"},
      {"SpeedButton4", "Вычитание"},
      {"SpeedButton5", ""},
      {"More", "Дополнительно"},
      {"Less", "Убрать"},
      {"SpeedButton7", "Возведение в квадрат"},
      {"SpeedButton8", "Нахождение квадратного корня"},
      {"SpeedButton9", "Абсолютное значение числа"},
      {"SpeedButton10", "Синус угла, заданного в радианах"},
      {"SpeedButton6", "Косинус угла, заданного в радианах"},
      {"Edit1", ""},
      {"Label1", ""},
  };
  for (const auto& [name, hint] : hints) {
    QWidget* control = Control(*form, name);
    EXPECT_EQ(control->toolTip(), QString::fromUtf8(hint)) << name;
    // With an empty hint no tooltip appears, so its duration does not matter and is left
    // unchecked.
    if (*hint != '\0') {
      EXPECT_EQ(control->toolTipDuration(), 2500) << name;
    }
  }
  // The delay before a tooltip appears belongs to the style and not to a widget, so it is asked of
  // the style the window uses. Both times are in milliseconds.
  EXPECT_EQ(form->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
}

// The global names the window while it lives, and nothing once it has gone.
TEST_F(WindowLayout, Form1IsTheLiveWindowAndClearedWhenItGoes) {
  EXPECT_EQ(Form1, form.get());
  // Destroys the window, so nothing after this line may use form or its controls.
  form.reset();
  EXPECT_EQ(Form1, nullptr);
}

// ---- Modes ----------------------------------------------------------------------------

const char* const LowerArea[] = {"Panel1",       "Edit4",        "Edit5",        "Label3",
                                 "SpeedButton7", "SpeedButton8", "SpeedButton9", "SpeedButton10"};

using WindowModes = WindowTest;

TEST_F(WindowModes, MoreExpandsAndLessGivesBackTheStartingLook) {
  QPoint const position = form->pos();
  QTest::mouseClick(form->More, Qt::LeftButton);
  EXPECT_EQ(form->Height(), ExpandedHeight);
  EXPECT_FALSE(form->More->isVisible());
  EXPECT_TRUE(form->Less->isVisible());
  for (const char* name : LowerArea) EXPECT_TRUE(Control(*form, name)->isVisible()) << name;
  // The button that lay wholly outside the compact client area must now lie wholly inside it, so
  // expanding has to enlarge the client area and not just show the lower controls.
  EXPECT_TRUE(form->rect().contains(form->SpeedButton6->geometry()));
  EXPECT_EQ(form->pos(), position);
  EXPECT_EQ(form->width(), Design().clientSize.width());

  QTest::mouseClick(form->Less, Qt::LeftButton);
  EXPECT_EQ(form->Height(), CompactHeight);
  // Comparing every designed control with its starting visibility also catches one that expanding
  // showed and collapsing forgot to hide.
  for (const DesignedControl& designed : Design().controls) {
    EXPECT_EQ(Control(*form, designed.name)->isVisible(), designed.shownAtStart)
        << designed.name.toStdString();
  }
  EXPECT_EQ(form->pos(), position);
}

// Each mode needs the client area down to the lower edge of its lowest switched control:
// "More >>" compact, the lower row's buttons expanded ("Cos", in both, lies lower than either
// in the compact mode).
TEST_F(WindowModes, EachModeNeedsTheClientAreaDownToItsLowestControl) {
  EXPECT_EQ(form->NeededClientHeight(), LowerEdge("More"));
  QTest::mouseClick(form->More, Qt::LeftButton);
  EXPECT_EQ(form->NeededClientHeight(), LowerEdge("SpeedButton7"));
  // Going back to compact shows that the need follows the current mode: a value that could only
  // grow would still be at the lower row's edge.
  QTest::mouseClick(form->Less, Qt::LeftButton);
  EXPECT_EQ(form->NeededClientHeight(), LowerEdge("More"));
}

// The heights of the two modes as designed, whatever the constants are named: the outer
// heights, which a frame of a few pixels leaves as they are, and the client areas, the outer
// heights less the frame, and each needing the area down to its lowest control. Run with the
// offscreen platform's frame and with none (CMakeLists.txt).
TEST_F(WindowModes, EachModeHasItsDesignedOuterAndClientHeights) {
  struct ModeHeights {
    const char* mode;
    void (TForm1::*enter)(QObject*);
    int outer;
    int needed;
  };
  const ModeHeights modes[] = {
      {"expanded", &TForm1::MoreClick, 208, 174},
      {"compact", &TForm1::LessClick, 128, 97},
  };
  for (const ModeHeights& mode : modes) {
    (form.get()->*mode.enter)(nullptr);
    int const frame = form->frameGeometry().height() - form->height();
    EXPECT_EQ(form->Height(), mode.outer) << mode.mode << ", frame " << frame;
    EXPECT_EQ(form->height(), mode.outer - frame) << mode.mode << ", frame " << frame;
    EXPECT_EQ(form->NeededClientHeight(), mode.needed) << mode.mode;
  }
}

// Config.ini goes beside the test program, which is beside the build's own program: what was
// there before a case is put back after it, or removed where there was nothing.
class KeptSettingsFile {
 public:
  KeptSettingsFile() : path_(settings::SettingsFilePath()) {
    std::ifstream file(path_, std::ios::binary);
    if (file)
      before_.emplace((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  ~KeptSettingsFile() {
    std::remove(path_.c_str());
    if (before_) std::ofstream(path_, std::ios::binary) << *before_;
  }
  KeptSettingsFile(const KeptSettingsFile&) = delete;
  KeptSettingsFile& operator=(const KeptSettingsFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::optional<std::string> before_;
};

// The values of an INI file by "SECTION/Key".
std::map<std::string, std::string> ReadSettings(const std::string& Path) {
  std::map<std::string, std::string> values;
  std::ifstream file(Path);
  std::string section;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
    } else if (std::string::size_type const equals = line.find('='); equals != std::string::npos) {
      values[section + "/" + line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return values;
}

// Each value the close writes comes from its own field: every field, the two the close leaves
// alone included, holds a text of its own, in both modes; a pasted text's every character is
// written, in the locale's encoding.
TEST_F(WindowModes, ClosingWritesEachFieldUnderItsOwnKey) {
  KeptSettingsFile const settingsFile;
  for (bool expanded : {false, true}) {
    std::remove(settingsFile.Path().c_str());
    auto window = std::make_unique<TForm1>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (expanded) QTest::mouseClick(window->More, Qt::LeftButton);
    ASSERT_EQ(window->Edit4->isVisible(), expanded);
    struct FieldAndText {
      QLineEdit* field;
      const char* text;
    };
    FieldAndText const texts[] = {{window->Edit1, "1,5"},
                                  {window->Edit2, "22 ½ π"},  // pasted, as any text may be
                                  {window->Edit3, "333"},
                                  {window->Edit4, "4444"},
                                  {window->Edit5, "55555"}};
    for (const FieldAndText& each : texts) each.field->setText(QString::fromUtf8(each.text));
    std::map<std::string, std::string> const expected = {
        {"FORM/Height", std::to_string(window->Height())},
        {"VALUE/Edit1", "1,5"},
        {"VALUE/Edit2", "22 ½ π"},
        {"VALUE/Edit4", "4444"}};
    // The close handler alone: the close itself would end the application's loop.
    TCloseAction action = TCloseAction::caHide;
    window->FormClose(window.get(), action);
    EXPECT_EQ(ReadSettings(settingsFile.Path()), expected) << (expanded ? "expanded" : "compact");
  }
}

// Config.ini is given the outer height, frame included, which the offscreen platform's 2-pixel
// frame sets apart from the client area's.
TEST_F(WindowModes, ClosingWritesTheOuterHeight) {
  KeptSettingsFile const settingsFile;
  std::string const& path = settingsFile.Path();
  for (bool expanded : {false, true}) {
    std::remove(path.c_str());
    auto window = std::make_unique<TForm1>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (expanded) QTest::mouseClick(window->More, Qt::LeftButton);
    ASSERT_NE(window->height(), window->Height()) << "no frame around the client area";
    int const outer = window->Height();
    // The close handler alone: the close itself would end the application's loop.
    TCloseAction action = TCloseAction::caHide;
    window->FormClose(window.get(), action);
    std::ifstream file(path);
    std::string const written((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(written.find("Height=" + std::to_string(outer) + "\n"), std::string::npos) << written;
  }
  std::remove(path.c_str());
}

TEST_F(WindowModes, LowerFieldsKeepTheirTextsWhileHidden) {
  QTest::mouseClick(form->More, Qt::LeftButton);
  Type(form->Edit4, "7");
  // The result 49 is computed before the fields are hidden, so both a typed text and a computed
  // one have to survive the collapse.
  QTest::mouseClick(form->SpeedButton7, Qt::LeftButton);
  EXPECT_EQ(form->Edit5->text(), "49");
  QTest::mouseClick(form->Less, Qt::LeftButton);
  QTest::mouseClick(form->More, Qt::LeftButton);
  EXPECT_EQ(form->Edit4->text(), "7");
  EXPECT_EQ(form->Edit5->text(), "49");
}

// The flat buttons take no focus when clicked, so the click on Less does not itself move the focus
// out of the field being hidden. Each round ends compact, which lets the next one begin with More.
TEST_F(WindowModes, CollapsingTakesTheFocusFromALowerFieldAndTabGoesToEdit1) {
  for (QLineEdit* field : {form->Edit4, form->Edit5}) {
    QTest::mouseClick(form->More, Qt::LeftButton);
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::mouseClick(form->Less, Qt::LeftButton);
    // Casting a null focus widget gives null too, so this accepts either no focus at all or focus
    // on something that is not an edit field.
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    // The key goes to the window itself, since no field is sure to hold the focus at this point.
    QTest::keyClick(form.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
  }
}

TEST_F(WindowModes, ActivatingTheWindowAnewGivesTheFocusToEdit1) {
  QTest::mouseClick(form->More, Qt::LeftButton);
  form->Edit5->setFocus(Qt::MouseFocusReason);
  QTest::mouseClick(form->Less, Qt::LeftButton);
  // The user turns to another window and back.
  QWidget other;
  other.show();
  other.activateWindow();
  // Activation is carried out by the window system and arrives later as an event. Without both
  // waits the window might never be seen to lose and regain its active state.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
  EXPECT_EQ(form->Edit1->selectedText(), "0");
}

// ---- Buttons --------------------------------------------------------------------------

using WindowOperations = WindowTest;

TEST_F(WindowOperations, EachUpperButtonComputesIntoEdit3) {
  // Pointers to members let one loop press the buttons of whichever form the fixture made. With 12
  // and 3 typed once, each click must leave the operands alone and replace Edit3; the last result,
  // 0,36, is 12 * 3 / 100 with a decimal comma.
  const std::pair<QToolButton * TForm1::*, const char*> buttons[] = {
      {&TForm1::SpeedButton1, "36"},
      {&TForm1::SpeedButton2, "4"},
      {&TForm1::SpeedButton3, "15"},
      {&TForm1::SpeedButton4, "9"},
      {&TForm1::SpeedButton5, "0,36"}};
  Type(form->Edit1, "12");
  Type(form->Edit2, "3");
  for (const auto& [button, shown] : buttons) {
    QTest::mouseClick(form.get()->*button, Qt::LeftButton);
    EXPECT_EQ(form->Edit3->text(), shown) << (form.get()->*button)->text().toStdString();
  }
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(WindowOperations, EachLowerButtonComputesIntoEdit5) {
  // From an input of 4 come 4 * 4 = 16, the root 2, the absolute value 4, and the sine and cosine
  // of 4 radians, shown to 15 significant digits.
  const std::pair<QToolButton * TForm1::*, const char*> buttons[] = {
      {&TForm1::SpeedButton7, "16"},
      {&TForm1::SpeedButton8, "2"},
      {&TForm1::SpeedButton9, "4"},
      {&TForm1::SpeedButton10, "-0,756802495307928"},
      {&TForm1::SpeedButton6, "-0,653643620863612"}};
  QTest::mouseClick(form->More, Qt::LeftButton);
  Type(form->Edit4, "4");
  for (const auto& [button, shown] : buttons) {
    QTest::mouseClick(form.get()->*button, Qt::LeftButton);
    EXPECT_EQ(form->Edit5->text(), shown) << (form.get()->*button)->text().toStdString();
  }
  EXPECT_EQ(form->Edit3->text(), "0") << "the upper result is never touched";
}

using Field = QLineEdit* TForm1::*;
using Button = QToolButton* TForm1::*;
using Handler = void (TForm1::*)(QObject*);

// An operation button: the handler it is bound to, the library function and the parse that
// handler runs, and the fields it reads (left operand first) and the one it writes.
struct OperationButton {
  const char* caption;
  Button button;
  Handler handler;
  std::variant<operations::TwoOperandFunction, operations::OneOperandFunction> function;
  operations::OperandParse parse;
  std::vector<Field> reads;
  Field writes;
};

using operations::OperandParse;
const OperationButton OperationButtons[] = {
    {"*",
     &TForm1::SpeedButton1,
     &TForm1::SpeedButton1Click,
     Mult,
     OperandParse::Float,
     {&TForm1::Edit1, &TForm1::Edit2},
     &TForm1::Edit3},
    {"/",
     &TForm1::SpeedButton2,
     &TForm1::SpeedButton2Click,
     Divide,
     OperandParse::Float,
     {&TForm1::Edit1, &TForm1::Edit2},
     &TForm1::Edit3},
    {"+",
     &TForm1::SpeedButton3,
     &TForm1::SpeedButton3Click,
     Sum,
     OperandParse::Float,
     {&TForm1::Edit1, &TForm1::Edit2},
     &TForm1::Edit3},
    {"-",
     &TForm1::SpeedButton4,
     &TForm1::SpeedButton4Click,
     Substract,
     OperandParse::Float,
     {&TForm1::Edit1, &TForm1::Edit2},
     &TForm1::Edit3},
    {"%",
     &TForm1::SpeedButton5,
     &TForm1::SpeedButton5Click,
     Procent,
     OperandParse::Float,
     {&TForm1::Edit1, &TForm1::Edit2},
     &TForm1::Edit3},
    {"Sqr",
     &TForm1::SpeedButton7,
     &TForm1::SpeedButton7Click,
     Square,
     OperandParse::Float,
     {&TForm1::Edit4},
     &TForm1::Edit5},
    {"Sqrt",
     &TForm1::SpeedButton8,
     &TForm1::SpeedButton8Click,
     Root,
     OperandParse::Integer,
     {&TForm1::Edit4},
     &TForm1::Edit5},
    {"Abs",
     &TForm1::SpeedButton9,
     &TForm1::SpeedButton9Click,
     Absolut,
     OperandParse::Integer,
     {&TForm1::Edit4},
     &TForm1::Edit5},
    {"Sin",
     &TForm1::SpeedButton10,
     &TForm1::SpeedButton10Click,
     Sinus,
     OperandParse::Integer,
     {&TForm1::Edit4},
     &TForm1::Edit5},
    {"Cos",
     &TForm1::SpeedButton6,
     &TForm1::SpeedButton6Click,
     Cosinus,
     OperandParse::Integer,
     {&TForm1::Edit4},
     &TForm1::Edit5},
};

constexpr Field AllFields[] = {&TForm1::Edit1, &TForm1::Edit2, &TForm1::Edit3, &TForm1::Edit4,
                               &TForm1::Edit5};

// What the row's function and parse give for the texts of the fields it reads, as the
// operations compute it: the result text, or "Error".
std::string ResultOf(const OperationButton& Row, const std::vector<std::string>& Operands) {
  FakeField result;
  if (const auto* two = std::get_if<operations::TwoOperandFunction>(&Row.function)) {
    FakeField left(Operands.at(0));
    FakeField right(Operands.at(1));
    operations::RunTwoOperandOperation(*two, left, right, result);
  } else {
    FakeField operand(Operands.at(0));
    operations::RunOneOperandFunction(std::get<operations::OneOperandFunction>(Row.function),
                                      Row.parse, operand, result);
  }
  return result.text;
}

// Operand texts, one for each operand field, and how they tell the buttons apart.
struct OperandTexts {
  const char* what;
  const char* edit1;
  const char* edit2;
  const char* edit4;
  bool whole;  // whole numbers: each function gives its own result; else a fractional part
};

const OperandTexts OperandCases[] = {
    {"whole numbers", "12", "3", "5", true},
    {"fractional numbers", "7,5", "2,5", "2,5", false},
};

// Each of the ten buttons, clicked and its handler run alone, computes with its own library
// function, reads its operand as its own parse says, reads only its own operand fields and
// writes only its own result field. The operands differ from field to field, and on whole
// numbers the ten functions' results differ from each other, so that a button bound to
// another handler, function, field or parse shows another text. A fractional operand gives
// "Error" and one beep where the operand is read as a whole number, a result elsewhere.
TEST_F(WindowOperations, EachButtonRunsItsFunctionWithItsParseOnItsFields) {
  QTest::mouseClick(form->More, Qt::LeftButton);
  for (const OperandTexts& texts : OperandCases) {
    auto const setOperands = [&] {
      form->Edit1->setText(QString::fromUtf8(texts.edit1));
      form->Edit2->setText(QString::fromUtf8(texts.edit2));
      form->Edit4->setText(QString::fromUtf8(texts.edit4));
      form->Edit3->setText(QStringLiteral("upper"));
      form->Edit5->setText(QStringLiteral("lower"));
    };
    std::vector<std::string> expected;
    for (const OperationButton& row : OperationButtons) {
      setOperands();
      std::vector<std::string> operands;
      operands.reserve(row.reads.size());
      for (Field read : row.reads) operands.push_back((form.get()->*read)->text().toStdString());
      expected.push_back(ResultOf(row, operands));
    }
    if (texts.whole) {
      std::vector<std::string> distinct = expected;
      std::sort(distinct.begin(), distinct.end());
      ASSERT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end())
          << "operands that two functions give one result for";
    }
    for (std::size_t index = 0; index < std::size(OperationButtons); ++index) {
      const OperationButton& row = OperationButtons[index];
      bool const error = !texts.whole && row.parse == OperandParse::Integer;
      std::string const shown = error ? "Error" : expected[index];
      EXPECT_EQ(shown == "Error", error) << row.caption << " on " << texts.what;
      const std::pair<const char*, std::function<void()>> ways[] = {
          {"clicked", [&] { QTest::mouseClick(form.get()->*row.button, Qt::LeftButton); }},
          {"handler", [&] { (form.get()->*row.handler)(form.get()->*row.button); }},
      };
      for (const auto& [way, run] : ways) {
        std::string const where = std::string(row.caption) + ", " + way + ", " + texts.what;
        setOperands();
        std::vector<QString> before;
        for (Field field : AllFields) before.push_back((form.get()->*field)->text());
        std::uint64_t const beepsBefore = Beeps();
        run();
        EXPECT_EQ((form.get()->*row.writes)->text().toStdString(), shown) << where;
        EXPECT_EQ(Beeps() - beepsBefore, error ? 1U : 0U) << where;
        for (std::size_t field = 0; field < std::size(AllFields); ++field) {
          if (AllFields[field] == row.writes) continue;
          EXPECT_EQ((form.get()->*AllFields[field])->text(), before[field])
              << where << ": " << (form.get()->*AllFields[field])->objectName().toStdString();
        }
      }
    }
  }
}

TEST_F(WindowOperations, FailureBeepsOnceAndShowsError) {
  form->Edit1->clear();
  QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
  EXPECT_EQ(form->Edit3->text(), "Error");
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_EQ(form->Edit1->text(), "");
  // A failure must leave nothing behind: the 2 typed here plus the zero in Edit2 has to replace
  // "Error" with 2.
  Type(form->Edit1, "2");
  QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
  EXPECT_EQ(form->Edit3->text(), "2");
}

// A result is shown from its first character, the caret before it, whether the result field
// has the focus or not; the user's keys then move the caret, and the field scrolls with it.
TEST_F(WindowOperations, AResultShowsItsStartWithTheCaretBeforeIt) {
  struct ResultCase {
    const char* name;
    Button button;
    Field result;
    bool resultFocused;
    const char* left;  // the operand fields' texts: Edit1, or Edit4
    const char* right;
    const char* shown;
  };
  const ResultCase cases[] = {
      {"1 / 3", &TForm1::SpeedButton2, &TForm1::Edit3, false, "1", "3", "0,333333333333333"},
      {"-1 / 3, focused", &TForm1::SpeedButton2, &TForm1::Edit3, true, "-1", "3",
       "-0,333333333333333"},
      {"Error, focused", &TForm1::SpeedButton2, &TForm1::Edit3, true, "1", "0", "Error"},
      {"Cos 3", &TForm1::SpeedButton6, &TForm1::Edit5, false, "3", "", "-0,989992496600445"},
      {"Sqrt 2, focused", &TForm1::SpeedButton8, &TForm1::Edit5, true, "2", "", "1,4142135623731"},
  };
  QTest::mouseClick(form->More, Qt::LeftButton);
  for (const ResultCase& row : cases) {
    SCOPED_TRACE(row.name);
    QLineEdit* const result = form.get()->*row.result;
    bool const upper = result == form->Edit3;
    (upper ? form->Edit1 : form->Edit4)->setText(QString::fromUtf8(row.left));
    form->Edit2->setText(QString::fromUtf8(row.right));
    result->setText(QStringLiteral("12345678901234567890"));  // scrolled to its end
    if (row.resultFocused) result->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(form.get()->*row.button, Qt::LeftButton);
    EXPECT_EQ(result->text().toStdString(), row.shown);
    EXPECT_EQ(result->cursorPosition(), 0);
    EXPECT_FALSE(result->hasSelectedText());
    EXPECT_EQ(result->hasFocus(), row.resultFocused);
    if (!row.resultFocused) continue;
    QTest::keyClick(result, Qt::Key_End);
    EXPECT_EQ(result->cursorPosition(), result->text().size()) << "End";
    QTest::keyClick(result, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(result->selectedText(), result->text().right(1)) << "Shift+Left";
  }
}

// A failure while reporting a failure leaves the handler: it is shown in a message box and
// the program goes on.
TEST_F(WindowOperations, AFailureInTheErrorReportIsShownAndTheProgramGoesOn) {
  platform::SetBeepSound([] { throw std::runtime_error("no beep today"); });
  QString shown;
  // Queued before the click because the message box holds the click until it is closed, and the
  // timer fires inside the box's own loop. Should no box open, shown stays empty and the
  // comparison below fails.
  QTimer::singleShot(0, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  form->Edit1->clear();
  QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
  // Takes the throwing sound away before the next click and before any later test, since the
  // setting outlives this window.
  platform::SetBeepSound(nullptr);
  EXPECT_EQ(shown, "no beep today");
  Type(form->Edit1, "2");
  QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
  EXPECT_EQ(form->Edit3->text(), "2");
}

TEST_F(WindowOperations, ClickingAButtonLeavesTheFocusAndCaretInTheField) {
  Type(form->Edit2, "345");
  // The caret is put between 3 and 4, a place that neither selecting the whole text nor moving to
  // its end would leave it in. One computing button and one mode button are then tried.
  form->Edit2->setCursorPosition(1);
  QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
  QTest::mouseClick(form->More, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
  EXPECT_EQ(form->Edit2->cursorPosition(), 1);
}

// ---- Focus ----------------------------------------------------------------------------

using WindowFocus = WindowTest;

TEST_F(WindowFocus, StartsInEdit1WithItsTextSelected) {
  EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
  EXPECT_EQ(form->Edit1->selectedText(), "0");
}

TEST_F(WindowFocus, TabRunsThroughTheShownFieldsAndWraps) {
  // Sends each key to whatever holds the focus at that moment, so a run continues where the one
  // before it stopped. A stop on anything but an edit field is recorded as "none".
  auto tabOrder = [&](Qt::Key Key, int Count) {
    std::vector<std::string> order;
    for (int i = 0; i < Count; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Key);
      auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      order.push_back(field ? field->objectName().toStdString() : "none");
      if (field) {
        // Arriving by Tab must select the whole text, so that typing replaces it.
        EXPECT_EQ(field->selectedText(), field->text()) << order.back();
      }
    }
    return order;
  };
  using ::testing::ElementsAre;
  // The runs depend on their order. The first starts in Edit1 and both forward runs end there, so
  // the backward one wraps straight to Edit5.
  EXPECT_THAT(tabOrder(Qt::Key_Tab, 3), ElementsAre("Edit2", "Edit3", "Edit1"));
  QTest::mouseClick(form->More, Qt::LeftButton);
  EXPECT_THAT(tabOrder(Qt::Key_Tab, 5), ElementsAre("Edit2", "Edit3", "Edit4", "Edit5", "Edit1"));
  EXPECT_THAT(tabOrder(Qt::Key_Backtab, 2), ElementsAre("Edit5", "Edit4"));
}

TEST_F(WindowFocus, FlatButtonsNeverTakeTheFocus) {
  // Looks the buttons up by class and not by name, so one added to the form later is held to the
  // same rule.
  for (QToolButton* button : form->findChildren<QToolButton*>()) {
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
    EXPECT_TRUE(button->autoRaise()) << button->objectName().toStdString();
  }
}

TEST_F(WindowFocus, AHoveredOrPressedFlatButtonKeepsTheWindowColourInsideItsFrame) {
  QToolButton* button = form->Less;
  QColor const windowColour = button->palette().color(QPalette::Window);
  // Two looks are tried: the pointer over the button, and the button pressed under the pointer.
  for (QStyle::State pointer :
       {QStyle::State(QStyle::State_MouseOver), QStyle::State_MouseOver | QStyle::State_Sunken}) {
    QStyleOptionToolButton option;
    // Takes the rectangle, palette and basic state from the real button; the flags added next
    // stand in for the pointer, so no mouse movement is needed.
    option.initFrom(button);
    option.state |= QStyle::State_AutoRaise | QStyle::State_Raised | pointer;
    option.subControls = QStyle::SC_ToolButton;
    option.text = button->text();
    option.font = button->font();
    QImage face(button->size(), QImage::Format_RGB32);
    // The image starts in the window's colour, so a pixel of another colour was painted by the
    // style.
    face.fill(windowColour);
    QPainter painter(&face);
    button->style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, button);
    painter.end();
    // Halfway down, clear of the top and bottom edges, column 0 must belong to the frame and
    // column 2 must already be inside it.
    int const middle = face.height() / 2;
    EXPECT_EQ(face.pixelColor(2, middle), windowColour) << "a face of its own";
    EXPECT_NE(face.pixelColor(0, middle), windowColour) << "no frame";
  }
}

// ---- Menu -----------------------------------------------------------------------------

using WindowMenu = WindowTest;

TEST_F(WindowMenu, RightClickOutsideTheFieldsOpensAboutAndExit) {
  ASSERT_EQ(form->PopupMenu1->actions().size(), 2);
  EXPECT_EQ(form->PopupMenu1->actions()[0]->text(), "About");
  EXPECT_EQ(form->PopupMenu1->actions()[1]->text(), "Exit");
  for (QWidget* target : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(form->Label1),
                          static_cast<QWidget*>(form->SpeedButton1)}) {
    QPoint const inside = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, target->mapToGlobal(inside));
    // The event goes straight to the target, so for the label and the button the request must
    // still end at the window's menu. The menu must not block either, since it is checked as open
    // once this call has returned.
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(form->PopupMenu1->isVisible()) << target->objectName().toStdString();
    // Closes the menu before the next target, which could otherwise pass on a menu left open.
    form->PopupMenu1->hide();
  }
}

TEST_F(WindowMenu, AboutDoesNothing) {
  // The window is taken out of its starting state first, so an action that reset the mode or the
  // field would show.
  QTest::mouseClick(form->More, Qt::LeftButton);
  Type(form->Edit1, "5");
  form->About1->trigger();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Height(), ExpandedHeight);
  EXPECT_EQ(form->Edit1->text(), "5");
}

TEST_F(WindowMenu, AClosingMenuGivesTheFocusBackWithTheCaretWhereItWas) {
  for (Qt::Key closingKey : {Qt::Key_Escape, Qt::Key_Return}) {  // dismissed, or "About" chosen
    form->Edit1->setText("34");
    form->Edit1->setCursorPosition(1);
    form->PopupMenu1->popup(form->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->PopupMenu1));
    // Return triggers the active action, so "About" is made active; Escape closes the menu without
    // triggering it.
    form->PopupMenu1->setActiveAction(form->About1);
    QTest::keyClick(form->PopupMenu1, closingKey);
    ASSERT_FALSE(form->PopupMenu1->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), form->Edit1);
    QTest::keyClicks(form->Edit1, "5");
    // The digit's place tells what became of the caret: 354 means it stayed after the 3, while 345
    // would mean it went to the end and a lone 5 that the text had been selected.
    EXPECT_EQ(form->Edit1->text(), "354") << QKeySequence(closingKey).toString().toStdString();
  }
}

TEST_F(WindowMenu, RightClickInAnEditFieldOpensItsOwnMenu) {
  QPoint const inside = form->Edit2->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, inside, form->Edit2->mapToGlobal(inside));
  // Has to be queued before the event is sent, as sendEvent does not return while the field's menu
  // is open.
  QTimer::singleShot(0, [] {
    // The field's own edit menu runs a loop of its own; close it from within.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  QApplication::sendEvent(form->Edit2, &event);
  EXPECT_FALSE(form->PopupMenu1->isVisible());
}

}  // namespace
