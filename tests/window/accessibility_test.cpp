// What a screen reader is told about each control, read through Qt's accessibility
// interfaces as the platform's bridge reads them.
#include <utility>

#include <QAccessible>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace {

// One control's expected answers. The control member is the object name it is looked up by, and
// the two flags say whether it must be reported as visible in each mode.
struct AccessibleRow {
  const char* control;
  QAccessible::Role role;
  const char* name;
  const char* description;
  bool shownWhenCompact;
  bool shownWhenExpanded;
};

// Every field and button. The buttons with a hint have it as their description; "%" has no
// hint, so its description is its own.
const AccessibleRow Controls[] = {
    {"Edit1", QAccessible::EditableText, "Первое число", "", true, true},
    {"Edit2", QAccessible::EditableText, "Второе число", "", true, true},
    {"Edit3", QAccessible::EditableText, "Результат", "", true, true},
    {"Edit4", QAccessible::EditableText, "Число", "", false, true},
    {"Edit5", QAccessible::EditableText, "Результат функции", "", false, true},
    {"SpeedButton1", QAccessible::Button, "Умножение", "Умножение", true, true},
    {"SpeedButton2", QAccessible::Button, "Деление", "Деление", true, true},
    {"SpeedButton3", QAccessible::Button, "Сложение", "Сложение", true, true},
    {"SpeedButton4", QAccessible::Button, "Вычитание", "Вычитание", true, true},
    {"SpeedButton5", QAccessible::Button, "Процент",
     "Процент: первое число, умноженное на второе и делённое на сто", true, true},
    {"More", QAccessible::Button, "More >>", "Дополнительно", true, false},
    {"Less", QAccessible::Button, "Less <<", "Убрать", false, true},
    {"SpeedButton7", QAccessible::Button, "Sqr", "Возведение в квадрат", false, true},
    {"SpeedButton8", QAccessible::Button, "Sqrt", "Нахождение квадратного корня", false, true},
    {"SpeedButton9", QAccessible::Button, "Abs", "Абсолютное значение числа", false, true},
    {"SpeedButton10", QAccessible::Button, "Sin", "Синус угла, заданного в радианах", false, true},
    // Shown as a widget in the compact mode, but wholly below the client area.
    {"SpeedButton6", QAccessible::Button, "Cos", "Косинус угла, заданного в радианах", false, true},
};

using Accessibility = WindowTest;

// Does not switch the mode itself: the caller does so first and passes the matching Expanded. It
// has to return void because the ASSERT macros leave by a plain return, which ends this function
// but not the calling test.
void ExpectEveryControlAsTold(TForm1& Form, bool Expanded) {
  for (const AccessibleRow& row : Controls) {
    auto* control = Form.findChild<QWidget*>(row.control);
    ASSERT_NE(control, nullptr) << row.control;
    // Qt keeps the interface in its own cache and owns it, so it must not be deleted here.
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(told, nullptr) << row.control;
    EXPECT_EQ(told->role(), row.role) << row.control;
    // The table holds UTF-8 bytes, so they are decoded before being compared with Qt's text.
    EXPECT_EQ(told->text(QAccessible::Name), QString::fromUtf8(row.name)) << row.control;
    EXPECT_EQ(told->text(QAccessible::Description), QString::fromUtf8(row.description))
        << row.control;
    bool const shown = Expanded ? row.shownWhenExpanded : row.shownWhenCompact;
    // Asks the accessible state and not the widget's own visibility, because the two differ for
    // SpeedButton6 in the compact mode: the widget is shown there, yet must be reported as
    // invisible.
    EXPECT_EQ(told->state().invisible, !shown)
        << row.control << (Expanded ? " expanded" : " compact");
  }
}

// The compact mode is checked twice, since the second pass finds any state that expanding left
// behind.
TEST_F(Accessibility, EveryControlHasItsNameRoleDescriptionAndShownStateInBothModes) {
  ExpectEveryControlAsTold(*form, false);
  form->MoreClick(form->More);
  ExpectEveryControlAsTold(*form, true);
  form->LessClick(form->Less);
  ExpectEveryControlAsTold(*form, false);
}

// The window is a window named by its caption; the result fields are read-only and cannot be
// edited through the bus, the operand fields can.
TEST_F(Accessibility, TheWindowIsAWindowAndOnlyTheOperandFieldsAreEditable) {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), form->windowTitle());
  const std::pair<QLineEdit*, bool> fields[] = {{form->Edit1, true},
                                                {form->Edit2, true},
                                                {form->Edit3, false},
                                                {form->Edit4, true},
                                                {form->Edit5, false}};
  for (const auto& [field, editable] : fields) {
    SCOPED_TRACE(field->objectName().toStdString());
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->state().editable, editable);
    EXPECT_EQ(told->state().readOnly, !editable);
    EXPECT_EQ(told->editableTextInterface() != nullptr, editable);
    ASSERT_NE(told->textInterface(), nullptr);
    EXPECT_EQ(told->textInterface()->text(0, told->textInterface()->characterCount()),
              field->text());
  }
}

// A screen reader reads a field by ranges, and moves its caret and selection through the
// same interface: each range is the characters between its two offsets, and each move is
// the one the field then shows.
TEST_F(Accessibility, AFieldsRangesCaretAndSelectionAreTheFieldsOwn) {
  QLineEdit* const field = form->Edit1;
  field->setText(QStringLiteral("123456"));
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(field)->textInterface();
  ASSERT_NE(text, nullptr);
  const struct {
    int start, end;
    const char* read;
  } ranges[] = {{2, 4, "34"}, {0, 6, "123456"}, {5, 6, "6"}, {3, 3, ""}, {4, 2, ""}};
  for (const auto& range : ranges)
    EXPECT_EQ(text->text(range.start, range.end), QString::fromLatin1(range.read))
        << range.start << ".." << range.end;
  EXPECT_EQ(text->characterCount(), 6);

  text->setCursorPosition(5);
  EXPECT_EQ(field->cursorPosition(), 5);
  EXPECT_EQ(text->cursorPosition(), 5);

  text->setSelection(0, 1, 4);
  EXPECT_EQ(field->selectedText(), QStringLiteral("234"));
  ASSERT_EQ(text->selectionCount(), 1);
  int start = -1;
  int end = -1;
  text->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(1, 4));
  text->removeSelection(0);
  EXPECT_EQ(text->selectionCount(), 0);
  EXPECT_FALSE(field->hasSelectedText());
}

// Where a screen reader is told a character lies is where the field draws it: a long result
// shows its first character inside the field, and once the caret is moved to the end the
// first character lies left of the field and the last inside it.
TEST_F(Accessibility, ACharactersExtentsAreWhereTheFieldShowsIt) {
  form->Edit1->setText(QStringLiteral("1"));
  form->Edit2->setText(QStringLiteral("3"));
  QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
  QLineEdit* const result = form->Edit3;
  ASSERT_GT(QFontMetrics(result->font()).horizontalAdvance(result->text()), result->width())
      << "the result is longer than its field";
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(result)->textInterface();
  int const last = text->characterCount() - 1;
  QRect const field(result->mapToGlobal(QPoint(0, 0)), result->size());
  result->repaint();  // the field scrolls as it paints
  EXPECT_TRUE(field.contains(text->characterRect(0))) << "from the start";
  EXPECT_FALSE(field.contains(text->characterRect(last))) << "from the start";
  QTest::keyClick(result, Qt::Key_End);
  result->repaint();
  EXPECT_LT(text->characterRect(0).left(), field.left()) << "at the end";
  EXPECT_TRUE(field.contains(text->characterRect(last))) << "at the end";
  EXPECT_EQ(text->characterRect(last + 1), QRect()) << "past the text";
}

// The spoken names must stay apart from what is drawn: SpeedButton1 is announced as "Умножение"
// but still reads "*". Likewise, Edit1 may not get its name by way of a placeholder or tooltip,
// which would appear on screen.
TEST_F(Accessibility, NamesChangeNothingAUserSeesAndPercentShowsNoTooltip) {
  EXPECT_EQ(form->SpeedButton1->text(), QStringLiteral("*"));
  EXPECT_EQ(form->SpeedButton5->text(), QStringLiteral("%"));
  EXPECT_TRUE(form->SpeedButton5->toolTip().isEmpty());
  EXPECT_TRUE(form->Edit1->placeholderText().isEmpty());
  EXPECT_TRUE(form->Edit1->toolTip().isEmpty());
}

// Follows a press from the accessible interface to the result field: 6 * 7 must show 42 in Edit3,
// just as a click would give.
TEST_F(Accessibility, AButtonCanStillBePressedThroughItsInterface) {
  form->Edit1->setText(QStringLiteral("6"));
  form->Edit2->setText(QStringLiteral("7"));
  QAccessibleActionInterface* actions =
      QAccessible::queryAccessibleInterface(form->SpeedButton1)->actionInterface();
  // An interface may offer no actions and return null, so this has to stop the test before the
  // pointer is used.
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  // The press may be queued: the result comes once the event loop has run.
  EXPECT_TRUE(QTest::qWaitFor([this] { return form->Edit3->text() == QStringLiteral("42"); }))
      << form->Edit3->text().toStdString();
}

}  // namespace
