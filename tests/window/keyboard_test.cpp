#include <string>
#include <utility>

#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QWindow>

#include "window_fixture.h"

namespace {

using OperandKeys = WindowTest;

TEST_F(OperandKeys, DigitsCommaAndBackspacePass) {
  for (QLineEdit* field : {form->Edit1, form->Edit2}) {
    Type(field, "1,5");
    EXPECT_EQ(field->text(), "1,5");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "1,");
  }
  QTest::mouseClick(form->More, Qt::LeftButton);
  Type(form->Edit4, "2,5");
  EXPECT_EQ(form->Edit4->text(), "2,5");
}

TEST_F(OperandKeys, EveryOtherTypedCharacterChangesNothing) {
  Type(form->Edit1, "12");
  form->Edit1->setCursorPosition(1);
  for (const char* typed : {"-", ".", "e", "E", " ", "a", "+", "$"}) {
    QTest::keyClicks(form->Edit1, QString::fromUtf8(typed));
  }
  // A letter that takes two bytes in the locale's encoding.
  QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ж"));
  QApplication::sendEvent(form->Edit1, &cyrillic);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
    QTest::keyClick(form->Edit1, key);
  EXPECT_EQ(form->Edit1->text(), "12");
  EXPECT_EQ(form->Edit1->cursorPosition(), 1);
  EXPECT_FALSE(form->Edit1->hasSelectedText());
}

TEST_F(OperandKeys, KeysWithoutACharacterKeepTheirEffect) {
  Type(form->Edit2, "123");
  QTest::keyClick(form->Edit2, Qt::Key_Home);
  QTest::keyClick(form->Edit2, Qt::Key_Delete);
  QTest::keyClick(form->Edit2, Qt::Key_Right);
  QTest::keyClicks(form->Edit2, "9");
  EXPECT_EQ(form->Edit2->text(), "293");
  QTest::keyClick(form->Edit2, Qt::Key_End);
  QTest::keyClicks(form->Edit2, "0");
  EXPECT_EQ(form->Edit2->text(), "2930");
}

// The X server sends Delete with the text "\x7f" (QTest sends it with none): it deletes as
// usual in every operand field, and never reaches the key filter as a character.
TEST_F(OperandKeys, DeleteWithTheTextTheXServerSendsDeletes) {
  QTest::mouseClick(form->More, Qt::LeftButton);
  for (QLineEdit* field : {form->Edit1, form->Edit2, form->Edit4}) {
    field->setText("123");
    field->setFocus(Qt::MouseFocusReason);
    field->setCursorPosition(0);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    QApplication::sendEvent(field, &press);
    EXPECT_EQ(field->text(), "23") << field->objectName().toStdString();
  }
}

// The platform's standard editing chords are the operand fields' own shortcuts, as in every
// field of the desktop: select all, copy, paste (the clipboard's text, unfiltered), undo, redo
// and cut.
TEST_F(OperandKeys, TheStandardEditingChordsAreEachFieldsShortcuts) {
  QTest::mouseClick(form->More, Qt::LeftButton);
  for (QLineEdit* field : {form->Edit1, form->Edit2, form->Edit4}) {
    SCOPED_TRACE(field->objectName().toStdString());
    Type(field, "7");
    field->setCursorPosition(1);
    QTest::keySequence(field, QKeySequence::SelectAll);
    EXPECT_EQ(field->selectedText().toStdString(), "7") << "select all";
    QTest::keySequence(field, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "7") << "copy";
    QApplication::clipboard()->setText(QStringLiteral("-3.5"));
    QTest::keySequence(field, QKeySequence::Paste);
    EXPECT_EQ(field->text().toStdString(), "-3.5") << "paste";
    QTest::keySequence(field, QKeySequence::Undo);
    EXPECT_EQ(field->text().toStdString(), "7") << "undo";
    QTest::keySequence(field, QKeySequence::Redo);
    EXPECT_EQ(field->text().toStdString(), "-3.5") << "redo";
    QTest::keySequence(field, QKeySequence::SelectAll);
    QTest::keySequence(field, QKeySequence::Cut);
    EXPECT_EQ(field->text().toStdString(), "") << "cut";
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "-3.5") << "cut";
  }
}

// Every other chord acts as the character it gives on the program's own platform, which the
// filter then takes or refuses: only the backspace character (Ctrl+H) passes, and the
// clipboard keys without a character keep their effect.
TEST_F(OperandKeys, OtherChordsActAsTheCharacterTheyGive) {
  struct Chord {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;  // the field's text after the chord, from "7" with the caret after it
    const char* clipboard;
  };
  const Chord chords[] = {
      {Qt::Key_B, Qt::ControlModifier, "7", "-3.5"},          // 2, refused
      {Qt::Key_Q, Qt::ControlModifier, "7", "-3.5"},          // 17, refused
      {Qt::Key_H, Qt::ControlModifier, "", "-3.5"},           // 8, the backspace character
      {Qt::Key_Backspace, Qt::ControlModifier, "7", "-3.5"},  // 127: no word deleted
      {Qt::Key_2, Qt::ControlModifier, "7", "-3.5"},          // no character
      {Qt::Key_2, Qt::AltModifier, "7", "-3.5"},              // no character
      {Qt::Key_Comma, Qt::AltModifier, "7", "-3.5"},
      {Qt::Key_Insert, Qt::ShiftModifier, "7-3.5", "-3.5"},  // paste, with no character
      {Qt::Key_Insert, Qt::ControlModifier, "7", "7"},       // copy, with no character
  };
  for (const Chord& chord : chords) {
    QApplication::clipboard()->setText("-3.5");
    form->Edit1->setText("7");
    if (chord.key == Qt::Key_Insert && chord.modifiers == Qt::ControlModifier)
      form->Edit1->selectAll();
    QTest::keyClick(form->Edit1, chord.key, chord.modifiers);
    std::string const name = QKeySequence(chord.key | chord.modifiers).toString().toStdString();
    EXPECT_EQ(form->Edit1->text().toStdString(), chord.text) << name;
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), chord.clipboard) << name;
  }
}

// A result field takes no typed text, but its text can be selected and copied, by Ctrl+C
// and by Ctrl+Insert.
TEST_F(OperandKeys, ResultFieldsIgnoreTypingButCanBeCopied) {
  Type(form->Edit1, "12");
  Type(form->Edit2, "3");
  QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
  QTest::mouseClick(form->More, Qt::LeftButton);
  Type(form->Edit4, "2,5");
  QTest::mouseClick(form->SpeedButton7, Qt::LeftButton);
  const std::pair<QLineEdit*, std::string> results[] = {{form->Edit3, "4"}, {form->Edit5, "6,25"}};
  for (const auto& [field, shown] : results) {
    SCOPED_TRACE(field->objectName().toStdString());
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, "55");
    EXPECT_EQ(field->text().toStdString(), shown);
    for (auto [key, chord] :
         {std::pair{Qt::Key_C, "Ctrl+C"}, std::pair{Qt::Key_Insert, "Ctrl+Insert"}}) {
      QApplication::clipboard()->setText(QStringLiteral("before"));
      field->selectAll();
      QTest::keyClick(field, key, Qt::ControlModifier);
      EXPECT_EQ(QApplication::clipboard()->text().toStdString(), shown) << chord;
    }
  }
}

// Delivers a drag of Text over Field and its drop as the platform does: to the field's
// window at the field's place, where the toolkit looks for the widget that takes drops.
void DropText(QLineEdit* Field, const QString& Text) {
  QWindow* const window = Field->window()->windowHandle();
  QPoint const at = Field->mapTo(Field->window(), Field->rect().center());
  QMimeData data;
  data.setText(Text);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &drop);
}

// Commits Text as an input method does when composing ends.
void CommitComposedText(QLineEdit* Field, const QString& Text) {
  QInputMethodEvent commit;
  commit.setCommitString(Text);
  QCoreApplication::sendEvent(Field, &commit);
}

TEST_F(OperandKeys, OperandFieldsTakeNoDroppedOrComposedText) {
  QTest::mouseClick(form->More, Qt::LeftButton);
  for (QLineEdit* field : {form->Edit1, form->Edit2, form->Edit4}) {
    SCOPED_TRACE(field->objectName().toStdString());
    Type(field, "7");
    DropText(field, QStringLiteral("5"));
    EXPECT_EQ(field->text().toStdString(), "7") << "dropped";
    CommitComposedText(field, QStringLiteral("5"));
    EXPECT_EQ(field->text().toStdString(), "7") << "composed";
  }
}

// The drop and the commit above do reach a field that takes them.
TEST(TextDelivery, APlainFieldTakesDroppedAndComposedText) {
  QLineEdit plain;
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  DropText(&plain, QStringLiteral("5"));
  EXPECT_EQ(plain.text().toStdString(), "5");
  CommitComposedText(&plain, QStringLiteral("6"));
  EXPECT_EQ(plain.text().toStdString(), "56");
}

}  // namespace
